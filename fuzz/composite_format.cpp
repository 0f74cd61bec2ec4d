// The composite formatter: a format text and values from outside (a log line often carries a
// server's text, and a script's format may come with its content). It never throws, and text
// without braces comes out as it went in.
#include <fuzzer/FuzzedDataProvider.h>

#include <limits>
#include <string>

#include "FuzzSupport.h"
#include "framework/logging/CompositeFormat.h"

namespace {

engine::Value MakeValue(FuzzedDataProvider& in) {
    switch (in.ConsumeIntegralInRange<int>(0, 6)) {
        case 0: return engine::Value(in.ConsumeIntegral<long long>());
        case 1: return engine::Value(in.ConsumeFloatingPoint<double>());
        case 2: return engine::Value(in.ConsumeFloatingPoint<float>());
        case 3: return engine::Value(in.ConsumeRandomLengthString(32));
        case 4: return engine::Value(in.ConsumeBool());
        case 5: return engine::Value(engine::Bytes{1, 2, 3});
        default: return engine::Value();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    engine::Args args;
    const size_t count = in.ConsumeIntegralInRange<size_t>(0, 4);
    for (size_t i = 0; i < count; ++i) args.push_back(MakeValue(in));
    const std::string spec = in.ConsumeRandomLengthString(16);
    const std::string format = in.ConsumeRemainingBytesAsString();

    for (const auto& a : args) (void)framework::FormatValue(a, spec);
    const std::string out = framework::FormatComposite(format, args);
    if (format.find_first_of("{}") == std::string::npos) FUZZ_EXPECT(out == format);

    // The same values as numbers of every kind the specs take apart.
    const engine::Args numbers = {engine::Value(std::numeric_limits<long long>::min()), engine::Value(-0.0),
                                  engine::Value(std::numeric_limits<double>::infinity()),
                                  engine::Value(std::numeric_limits<double>::quiet_NaN()), engine::Value(1e300)};
    for (const auto& n : numbers) (void)framework::FormatValue(n, spec);
    (void)framework::FormatComposite(format, numbers);
    return 0;
}
