// stb_vorbis's code, on its own: it is third-party C, compiled without the client's warnings and
// without the sanitizer's float-to-int overflow check (see platform/CMakeLists.txt): its header
// checks turn huge powers into ints and reject them after, which is defined enough on the
// targets the client builds for. Every other check, and the address sanitizer, stays on.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wunused-function"
#pragma clang diagnostic ignored "-Wunused-value"
#pragma clang diagnostic ignored "-Wsign-compare"
#elif defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-value"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#endif
#include "platform/audio/StbVorbisConfig.h"
#if defined(__clang__)
#pragma clang diagnostic pop
#elif defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
