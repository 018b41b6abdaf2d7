#pragma once

class TWeighting;

// Reads the one weighing a ticket prints. No state.
class TServiceReceipt
{
public:
    // Fills the weighing whose Id is set from its stored row. True when the row came;
    // without it the weighing is left as it was (the caller decides what that means).
    // Errors go to the exception log.
    bool LoadWeighing(TWeighting &weighing);
};
