#include "App/Application.hpp"

#include <malloc.h>

int main(int argc, char* argv[])
{
    // A resident program whose dozen threads are idle nearly all the time: an arena for each of
    // them holds resident pages for nothing, and two keep the rare concurrent allocations apart.
    mallopt(M_ARENA_MAX, 2);
    return Orvane::Application().Run(argc, argv);
}
