/*
 * Passes the command line unchanged to RunSlotMath, whose result becomes the process exit code.
 */
#include "tools/slot-math/SlotMath.h"

int main(int argc, char** argv) { return q::slotmath::RunSlotMath(argc, argv); }
