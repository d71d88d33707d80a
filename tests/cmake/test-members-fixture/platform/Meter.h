#pragma once

struct Meter
{
    bool sampleForTesting();

private:
    bool holdForTests();
};

// For tests: nothing in the program calls the members below.
