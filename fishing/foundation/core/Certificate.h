#pragma once
// The account's real-name certification state, as far as the fishing globals read and write it.
// One instance for the process.
namespace fishing {

class Certificate {
public:
    static Certificate& inst();

    bool verified = false;
    int nextCheckTime = 0;  // seconds since start-up of the next certification check
    int checkInterval = 900;
    static inline bool certificationNew = false;

    // The client treats every account as certified; writing keeps the server's answer.
    bool isCertification() const { return true; }
    void setIsCertification(bool value) { verified = value; }
};

}  // namespace fishing
