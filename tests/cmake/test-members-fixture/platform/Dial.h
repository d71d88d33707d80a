#pragma once

struct DialBase
{
};

class Dial
{
public:
    // A comment may name "struct Dial::TestAccess : DialBase {" and a call testAccess (dial).
    const char* describe() const { return "struct Dial::TestAccess : DialBase { testAccess (dial)"; }

    struct TestAccess;

private:
    void turn();
};
