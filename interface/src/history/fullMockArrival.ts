// The query the mock coordinator opens the history with once a run is
// complete: the history then heads itself with the run's result. Opened any
// other way, the history shows the plain list.
export const fullMockArrival = "fullMock";
