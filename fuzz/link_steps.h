#pragma once

#include "common/errors.h"
#include "fuzz_input.h"
#include "support/link_rig.h"

namespace kelvra::fuzz {

// The link online, on the binary interface when the option's first bit is set, on an ELM327
// otherwise. A connection that fails is left as it is: what the bytes do then is explored too.
inline void ConnectOnline(testing::LinkRig& rig, unsigned char option) {
  try {
    if ((option & 1) != 0)
      rig.ConnectMobydicOnline();
    else
      rig.ConnectElmOnline();
  } catch (const Error&) {
  }
}

// The next batch of input to the rig's port, for the step kinds that feed it: 0 and 1 in one read
// (the common case, so that it is found often), 2 byte by byte. False for any other kind, which
// the target gives a meaning of its own.
inline bool FeedPort(testing::LinkRig& rig, FuzzInput& input, unsigned kind) {
  switch (kind) {
    case 0:
    case 1:
      rig.port.Feed(input.Batch());
      return true;
    case 2:
      rig.port.FeedBytewise(input.Batch());
      return true;
    default:
      return false;
  }
}

}  // namespace kelvra::fuzz
