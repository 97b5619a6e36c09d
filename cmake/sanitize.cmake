# Every target of a sanitizer build stops at the first report, so a test
# that provokes one fails instead of printing and passing.
set(KESTROVA_SANITIZE_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
add_compile_options(${KESTROVA_SANITIZE_FLAGS})
add_link_options(${KESTROVA_SANITIZE_FLAGS})

# libFuzzer comes with clang (Debian: libclang-rt-NN-dev); the fuzz targets
# are built only where a program links with it.
include(CheckCXXSourceCompiles)
set(CMAKE_REQUIRED_LINK_OPTIONS -fsanitize=fuzzer)
check_cxx_source_compiles([[
#include <cstddef>
#include <cstdint>
extern "C" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) { return 0; }
]] KESTROVA_HAVE_LIBFUZZER)
unset(CMAKE_REQUIRED_LINK_OPTIONS)
