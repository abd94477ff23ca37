#include "engine/MarkingPasses.h"
