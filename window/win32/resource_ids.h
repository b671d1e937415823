#pragma once

// Identifiers of the game's resources and of the main window's controls,
// shared by the resource script, the window and the window test.
#define VOKARIN_ICON 1
#define VOKARIN_STAKE_DIALOG 100
#define VOKARIN_STAKE_PROMPT 101
#define VOKARIN_STAKE_EDIT 102

#define VOKARIN_BUTTON1 1001
#define VOKARIN_BUTTON2 1002
#define VOKARIN_EDIT1 1011
#define VOKARIN_EDIT2 1012
#define VOKARIN_EDIT3 1013
#define VOKARIN_EDIT4 1014
#define VOKARIN_LABEL1 1021
#define VOKARIN_LABEL2 1022
#define VOKARIN_LABEL4 1024
#define VOKARIN_PANEL1 1031
#define VOKARIN_MEMO1 1041
#define VOKARIN_MEMO2 1042
