#pragma once

// Each of these measures one group of rows and prints it.
namespace bench {

void measurePrograms();
void measureCalls();
void measureGrowth();
void measureMemory();
void measureIdle();
void measurePictures();
void measureTransfers();

} // namespace bench
