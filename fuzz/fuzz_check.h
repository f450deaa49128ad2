#pragma once

#include <cstdio>
#include <cstdlib>

// A property of the code under test that an input broke: said on the error output, then an abort, which
// the fuzzer records as a finding with the input that caused it.
#define FUZZ_CHECK(condition)                                                                                \
    do {                                                                                                     \
        if (!(condition)) {                                                                                  \
            std::fprintf(stderr, "%s:%d: property broken: %s\n", __FILE__, __LINE__, #condition);            \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (false)
