// What the host does before it closes the module: deliver the workout posts still running.
#pragma once

/// Polls the running posts, without moving the module clock, until none runs or `wallSeconds` of wall time passed.
/// A post that is not delivered by then stays in the record store for the next run.
void deliverPendingUploads(double wallSeconds = 15.0);
