// What the host does before it closes the module: finish the training files being written and deliver the
// workout posts still running.
#pragma once

/// Waits for the training files being written (their completions, "tcxFile@" messages included, run now), then runs
/// the network phase, without moving the module clock, until no workout post runs or `wallSeconds` of wall time
/// passed. Other network completions due meanwhile run too. A post that is not delivered by then stays in the record
/// store for the next run.
void deliverPendingUploads(double wallSeconds = 15.0);
