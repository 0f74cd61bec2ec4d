#pragma once
// `client fetch URL`: one download through the resumable downloader, its progress printed a
// line per 10 % and its end on the last line (the file and, on failure, the reason).
#include <string>

#include "apps/client/RunOptions.h"

namespace client {

struct FetchOptions {
    std::string url;
    std::string type = "res";  // zip, ab, text, res or apk
    std::string md5 = "Node";  // required for "ab"
    std::string into;          // empty: the download folder
};

// 0 when the file is in place, 1 when the download failed (or the options cannot work).
int RunFetchRoad(const RunOptions& options, const FetchOptions& fetch);

// For the default road: with the hall's scripts running, a sample picture and a sample zip
// fetched from an embedded content server through the scripts' single-file downloader, and the
// zip unpacked; 0 once both are in the download folder, the scripts heard "CDNRES_Finish" with
// success for each, and the zip's file is in place.
int RunFetchSamples(const RunOptions& options);

}  // namespace client
