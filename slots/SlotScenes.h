#pragma once
// The two slot scenes: "SlotMachine" (Lucky Sevens) and "SlotMachine2" (Golden Pharaoh).

namespace q {

void BuildSlotMachineScene();
void BuildSlotMachine2Scene();

}  // namespace q
