#include "engine/ReplacementPass.h"
