#pragma once

// How the program's heap gives memory back. A large list is read and a large sheet built in
// bursts; what such a burst frees would otherwise stay with the process.
namespace core {

// Keeps the allocator to a few pools: worker threads that each got a pool of their own
// would hold on to what they freed, out of reach of the rest of the program.
void keepFewPools();

// Hands the heap's free pages back to the system.
void giveBack();

} // namespace core
