#pragma once

// The code names the faces the sign hardware's software used ("新細明體",
// "Arial", "Fixedsys", "Tahoma"); this maps each to an installed face.
void registerFontSubstitutes();
