// Planted for the include scan's own test: a frame rule reaching up into the queue's rules.
#include "queue/rules/Calls.h"
