// The entry point of every test binary. The environment the tests need is
// set here rather than by CTest, so a binary run by hand behaves the same.
#include <gtest/gtest.h>

#include <cstdlib>

extern "C" {

// Read by the sanitizer runtimes before main runs.
// No record of the C library's dynamic thread storage: in some builds it
// held a bogus range for one block, and the leak check crashed scanning it
// at exit, after the tests had passed.
const char* __asan_default_options() { return "detect_leaks=1:intercept_tls_get_addr=0"; }
const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }

// Leaks inside system libraries that the engine cannot free.
const char* __lsan_default_suppressions()
{
    return "leak:libEGL_mesa\n"
           "leak:libGLX_mesa\n"
           "leak:_dri.so\n"
           "leak:libglapi\n"
           "leak:libfontconfig\n"
           "leak:libopenal\n"
           // Now and then, under load, a TLS client context that
           // libwebsockets made is not freed with its library context. The
           // allocations unwind no further than OpenSSL, so OpenSSL's own
           // allocations are exempt as a whole.
           "leak:libcrypto.so\n"
           "leak:libssl.so\n";
}

} // extern "C"

int main(int argc, char** argv)
{
    // Sound goes nowhere: tests never need a sound card.
    setenv("ALSOFT_DRIVERS", "null", 0);
    // The software GL driver draws on the calling thread and keeps no shader
    // cache thread: under load, the leak check at exit crashed now and then
    // while the driver's own threads were ending, after a test had passed.
    // Players that tests start inherit the same.
    setenv("LP_NUM_THREADS", "0", 0);
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    // Players that tests start keep no such record either.
    setenv("ASAN_OPTIONS", "intercept_tls_get_addr=0", 0);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
