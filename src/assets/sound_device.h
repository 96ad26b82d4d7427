// Keeps the game's sound going when its sound device goes away and comes back (a sound server's restart, a headset
// change).
#pragma once

// One run of the device watch, every kDeviceWatchPeriodMs from a GLUT timer. Asks the
// device whether it is still connected (ALC_EXT_disconnect); once it is lost, opens the
// default device again on a thread of its own, as often as the watch's schedule allows;
// when a new device is there, moves the sounds to it (`buffer` and `source` get the new
// names) and starts again what should be sounding (world/sounds). Only quick,
// non-blocking calls happen on the calling thread; it prints nothing.
void keepSoundDevice();

// At exit: closes the device the game plays on, ALUT's own (alutExit) while it was never
// replaced, the one opened afresh otherwise. An attempt still running is waited for a
// few seconds, then left behind, so a server that hangs cannot hang the quit.
void closeSoundDevice();
