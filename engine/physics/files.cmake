# Physics sources go here.
