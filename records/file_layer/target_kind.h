// What a record-file write is asked to do, and what it finds where the
// file's name leads: decided the same way on every platform.
#pragma once

namespace noxel {

enum class Operation { replace, append };

enum class TargetKind {
  nothing,     // no file yet: a new one takes the name once it is whole
  to_replace,  // a file that a new one replaces without losing any of it
  in_place,    // a file written over from its start, or at its end
  stream,      // a character device or a pipe someone reads (POSIX only):
               // written as it takes the listing
};

}  // namespace noxel
