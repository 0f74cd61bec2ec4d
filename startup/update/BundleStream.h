#pragma once
// A read-only stream over a scrambled bundle file: every byte read is XOR-ed with KEY. The key
// is the one the packing tool writes with ("streamKey" of the package); it hides the bundle
// format from casual readers and is no protection: the packages' digests check the files.
#include <memory>
#include <string>

#include "platform/assets/ReadStream.h"

namespace startup {

class BundleStream final : public engine::ReadStream {
public:
    static constexpr uint8_t KEY = 90;

    explicit BundleStream(const std::string& path) : file_(path) {}
    bool isOpen() const { return file_.isOpen(); }

    size_t Read(void* dst, size_t n) override;
    bool Seek(uint64_t position) override { return file_.Seek(position); }
    std::optional<uint64_t> Length() const override { return file_.Length(); }

private:
    engine::FileReadStream file_;
};

}  // namespace startup
