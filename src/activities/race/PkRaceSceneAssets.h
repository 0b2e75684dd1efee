// Assembly of the head-to-head race scene "bikePkRoom": lanes, checkpoints and the finish from data/, the overview
// camera, the rider box, the coats, the HUD and the scene driver.
#pragma once

/// Creates the objects of "bikePkRoom" in the scene being built.
void buildPkRaceScene();
