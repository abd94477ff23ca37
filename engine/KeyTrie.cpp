#include "engine/KeyTrie.h"
