// Scrolling from the current area to a neighbour, frame by frame.
#pragma once

void EnterAreaRight();
void EnterAreaLeft();
void EnterAreaBelow();
void EnterAreaAbove();
