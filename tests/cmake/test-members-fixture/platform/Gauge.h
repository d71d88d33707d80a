/*
 * Defines Gauge together with its TestAccess, which refers to one Gauge.
 */
#pragma once

struct GaugeBase
{
};

class Gauge final : public GaugeBase
{
public:
    struct TestAccess;

private:
    int hidden();
};

struct Gauge::TestAccess : GaugeBase
{
    Gauge& self;
};
