/*
 * Compares two snapshots by their value maps, with exact float equality.
 */
#include "processor/editing/EditSnapshot.h"

bool sameSnapshotValues (const EditSnapshot& a, const EditSnapshot& b)
{
    return a.values == b.values;
}
