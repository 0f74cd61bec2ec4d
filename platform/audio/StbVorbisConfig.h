#pragma once
// How the client builds stb_vorbis (its code is compiled once, in StbVorbis.cpp): decoding from
// memory only, and room for more channels than a clip may have, so the channel bound is ours.
#define STB_VORBIS_NO_STDIO
#define STB_VORBIS_NO_PUSHDATA_API
#define STB_VORBIS_MAX_CHANNELS 16
#include <stb/stb_vorbis.h>
