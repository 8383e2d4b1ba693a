#pragma once
// Whether two descriptors are the same terminal device: the same character device, whatever
// name or descriptor each was opened by.

namespace zem {

bool sameTerminal(int a, int b);

}  // namespace zem
