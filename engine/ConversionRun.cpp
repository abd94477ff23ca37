#include "engine/ConversionRun.h"
