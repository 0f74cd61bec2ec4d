#pragma once
// What the fuzz targets share. A target feeds one reader of outside bytes and checks the
// properties the reader promises; an error the reader documents is a normal outcome, anything
// else (a crash, a sanitizer report, an undocumented exception, a broken property) is a finding
// that libFuzzer keeps as a crash file.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

#include "platform/core/Debug.h"

namespace fuzz {

[[noreturn]] inline void Fail(const char* what, const char* file, int line) {
    std::fprintf(stderr, "fuzz property broken at %s:%d: %s\n", file, line, what);
    std::abort();
}

// Engine log lines (a settings text that is not JSON logs an error) would drown the fuzzer's own
// output and slow every run down.
inline void QuietLog() { engine::Debug::SetEchoToStderr(false); }

inline std::string_view Text(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

inline std::span<const uint8_t> Bytes(std::string_view s) {
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

}  // namespace fuzz

#define FUZZ_EXPECT(cond) ((cond) ? (void)0 : ::fuzz::Fail(#cond, __FILE__, __LINE__))
