// OpenAL's extension names for the browser side: the device watch asks ALC_CONNECTED, which the browser's
// OpenAL leaves unanswered (a device it does not know as lost), and names alcSetThreadContext, which it lacks
// (platform/web/openal_extras.cpp).
#pragma once

#include <AL/alc.h>

#ifndef ALC_CONNECTED
#define ALC_CONNECTED 0x313
#endif

#ifdef __cplusplus
extern "C" {
#endif

ALCboolean alcSetThreadContext(ALCcontext* context);

#ifdef __cplusplus
}
#endif
