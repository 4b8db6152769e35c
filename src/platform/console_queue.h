// The console's key queue as the other platform services see it: whether a
// key is waiting, without gathering new input first.
#pragma once

bool key_queued();
