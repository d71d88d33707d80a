/*
 * Keeps resetForTests public, while stepForTests and the nested Part are private.
 */
#pragma once

class Widget
{
public:
    void draw();
    void resetForTests();

public:
    struct TestAccess;

private:
    void stepForTests();

    struct Part
    {
        int settleForTesting();
    };
};
