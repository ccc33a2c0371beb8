#include "engine/core/Clock.h"
#include "engine/core/Scheduler.h"

#include <cstdio>

int main(int, char**)
{
    vistrel::SystemClock clock;
    vistrel::Scheduler scheduler(clock);
    std::puts("Vistrel");
    return 0;
}
