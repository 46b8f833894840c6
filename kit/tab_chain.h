#pragma once
// Where a tree loaded into a page stands in its window's Tab order.

#include "kit/kit.h"

namespace kd::kit::detail {

// The controls of `root`, a tree just loaded (built or adopted from a prepared copy) into an
// element of a tree that was there before, take their place in the window's focus chain where
// the tree stands among the elements: after the last control before it, before the first one
// after it. Qt puts every new widget at the end of its window's chain, and a prepared copy
// stands wherever it was made. A list's rows go with their list, in the order it gave them.
void chainWhereItStands(Handle root);

}  // namespace kd::kit::detail
