#include "engine/LineLayout.h"
