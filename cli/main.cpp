// quillet-convert: converts hanzi text to pinyin exactly as the window's convert button
// does, for batches and scripts.
#include "cli/ConvertCommand.h"

int main(int argc, char** argv) { return quillet::cli::ConvertCommandMain(argc, argv); }
