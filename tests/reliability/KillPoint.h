#pragma once

// Kill points for the store writer: every call that changes a file (creating, writing,
// syncing, renaming, linking, removing, changing modes) is counted while armed, and the
// process kills itself with SIGKILL right before the call numbered killAt (0: never).
#ifdef __cplusplus
extern "C" {
#endif

void bm_killpoint_arm(int killAt);
// Stops counting and returns how many calls were counted since arming.
int bm_killpoint_disarm(void);

#ifdef __cplusplus
}
#endif
