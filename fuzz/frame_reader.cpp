// The hall socket's frame reader (DataHolder): the byte stream cut at random points must give
// the same frames, in the same order, as the whole stream pushed at once; frames built by the
// client's own encoder read back as what was framed.
//
// Input: the stream first; from the end (FuzzedDataProvider takes integers from the back) the
// connection seed, the mode, and up to 16 chunk lengths. Modes:
//   0  the bytes are the wire stream as they are (headers, scrambled payloads, garbage);
//   1  the bytes are records (u16 little-endian length, payload) and each payload is framed as
//      it is, so the fuzzer works on the zlib data under the scramble;
//   2  as 1, but each payload is deflated before it is framed.
#include <fuzzer/FuzzedDataProvider.h>

#include <optional>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "services/codec/ZlibCompress.h"
#include "services/net/DataHolder.h"
#include "services/net/SocketConnect.h"

namespace {

using Frame = std::optional<std::vector<uint8_t>>;

struct Outcome {
    std::vector<Frame> frames;
    bool headerError = false;
    size_t leftover = 0;
    bool operator==(const Outcome&) const = default;
};

// Takes every whole frame off the front; false once the stream cannot go on.
bool Drain(services::DataHolder& holder, Outcome& out) {
    try {
        while (holder.IsFinished()) {
            FUZZ_EXPECT(holder.IsFinished());  // asking again answers the same frame
            out.frames.push_back(holder.TakeRecvData());
            holder.RemoveFromHead();
        }
    } catch (const services::FrameHeaderError&) {
        out.headerError = true;
        return false;
    }
    return true;
}

Outcome ReadInChunks(std::span<const uint8_t> stream, const std::vector<size_t>& cuts, int32_t seed) {
    services::DataHolder holder(seed);
    Outcome out;
    size_t at = 0;
    for (size_t i = 0; i <= cuts.size(); ++i) {
        size_t end = i < cuts.size() ? cuts[i] : stream.size();
        holder.PushData(stream.subspan(at, end - at));
        at = end;
        if (!Drain(holder, out)) return out;
    }
    out.leftover = holder.Count();
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const int32_t seed = in.ConsumeIntegral<uint16_t>();
    const int mode = in.ConsumeIntegralInRange<int>(0, 2);
    std::vector<size_t> chunkLengths(in.ConsumeIntegralInRange<size_t>(0, 16));
    for (auto& n : chunkLengths) n = in.ConsumeIntegral<uint16_t>();
    const std::vector<uint8_t> body = in.ConsumeRemainingBytes<uint8_t>();

    std::vector<uint8_t> stream;
    std::vector<Frame> expected;
    if (mode == 0) {
        stream = body;
    } else {
        for (size_t i = 0; i + 2 <= body.size();) {
            size_t n = body[i] | (size_t{body[i + 1]} << 8);
            i += 2;
            n = std::min(n, body.size() - i);
            std::span<const uint8_t> record(body.data() + i, n);
            i += n;
            std::vector<uint8_t> payload(record.begin(), record.end());
            if (mode == 2) payload = services::ZlibCompress::CompressBytes(record).value();
            if (payload.size() > services::SocketConnect::MaxPayload) continue;
            // Requests are texts, never a null view: frame the payload from a string.
            const std::string text(payload.begin(), payload.end());
            auto frame = services::SocketConnect::BuildFrame(text, seed);
            stream.insert(stream.end(), frame.begin(), frame.end());
            if (payload.empty()) expected.emplace_back();
            else if (mode == 2) expected.emplace_back(std::vector<uint8_t>(record.begin(), record.end()));
            else expected.push_back(services::ZlibCompress::DecompressBytes(payload));
        }
    }

    std::vector<size_t> cuts;
    size_t at = 0;
    for (size_t n : chunkLengths) {
        at = std::min(stream.size(), at + n);
        cuts.push_back(at);
    }

    const Outcome whole = ReadInChunks(stream, {}, seed);
    const Outcome split = ReadInChunks(stream, cuts, seed);
    FUZZ_EXPECT(split == whole);
    if (mode != 0) {
        FUZZ_EXPECT(!whole.headerError);
        FUZZ_EXPECT(whole.leftover == 0);
        FUZZ_EXPECT(whole.frames == expected);
    }
    return 0;
}
