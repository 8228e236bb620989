#pragma once
// The resource numbers of ZabCompiler.exe, shared by ZabCompiler.rc and the window's code. The
// main window's control ids are app/WindowControls.h's ControlId (the .rc spells them out).

#define IDD_ABOUTBOX 100
#define IDS_ABOUTBOX 101
#define IDD_MAIN 102
#define IDD_PICKER 103
#define IDD_PROGRESS 104
#define IDD_CARD_ADDRESS 105
#define IDR_MAINFRAME 128

// The About entry of the window's system menu.
#define IDM_ABOUTBOX 0x0010

// The picker's list and number field.
#define IDC_PICKER_LIST 1003
#define IDC_PICKER_NUMBER 1004

// The progress dialog's text and bar (its キャンセル button is IDCANCEL).
#define IDC_PROGRESS_TEXT 1100
#define IDC_PROGRESS_BAR 1101

#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif

// The card-address dialog: its label, the address field, 接続テスト, the line beside it that says
// what the test does to the card, and the test's result line (the ids of the Qt dialog).
#define IDC_CARD_LABEL 1000
#define IDC_CARD_ADDRESS 1001
#define IDC_CARD_TEST 1002
#define IDC_CARD_NOTE 1003
#define IDC_CARD_RESULT 1004

// The About box's product line.
#define IDC_ABOUT_LINE 1200
