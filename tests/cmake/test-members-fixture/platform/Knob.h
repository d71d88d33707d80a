/*
 * Declares a TestAccess inside Knob that stays incomplete in this header.
 */
#pragma once

class Knob
{
public:
    struct TestAccess;
};
