/*
 * Clears Driver when the registered computer player goes away.
 */
#include "match/ComputerSeats.h"

ComputerSeats* ComputerSeats::Driver = nullptr;
bool ComputerSeats::allSeatsComputer = false;

ComputerSeats::~ComputerSeats() {
    if (Driver == this) Driver = nullptr;
}
