# The terminals of the tier, sourced by run-tier. Each has a `<name>_class` (its window's
# class, for xdotool), a `<name>_configure HOME` that writes its settings into a fresh home,
# and a `<name>_start COMMAND...` that opens it at 80 x 25 in DejaVu Sans Mono 11 with the
# command in place of a shell. Each runs on an X display of its own with nothing else on it.
# Settings are only those the tier needs: the size and font, no scroll bar, no menu bar, no
# blinking cursor (so that screenshots see it), and the terminal's own uses of F1, F10 and
# Alt+letter turned off where it has them, so that the keys reach the program.

tier_terminals="xterm rxvt-unicode konsole xfce4-terminal"

TIER_FONT_FAMILY="DejaVu Sans Mono"
TIER_FONT_POINTS=11

xterm_class=XTerm
xterm_configure() { :; }
xterm_start() {
    xterm -fa "$TIER_FONT_FAMILY" -fs "$TIER_FONT_POINTS" -geometry 80x25+0+0 -e "$@"
}

rxvt_unicode_class=URxvt
rxvt_unicode_configure() { :; }
rxvt_unicode_start() {
    urxvt -fn "xft:$TIER_FONT_FAMILY:size=$TIER_FONT_POINTS" -geometry 80x25+0+0 +sb -e "$@"
}

konsole_class=konsole
konsole_configure() {
    mkdir -p "$1/.config" "$1/.local/share/konsole"
    cat > "$1/.config/konsolerc" <<END
[Desktop Entry]
DefaultProfile=Tier.profile

[KonsoleWindow]
RememberWindowSize=false
END
    cat > "$1/.local/share/konsole/Tier.profile" <<END
[Appearance]
Font=$TIER_FONT_FAMILY,$TIER_FONT_POINTS,-1,5,50,0,0,0,0,0

[General]
Name=Tier
Parent=FALLBACK/
TerminalColumns=80
TerminalRows=25

[Scrolling]
ScrollBarPosition=2

[Terminal Features]
BlinkingCursorEnabled=false
END
}
konsole_start() {
    dbus-run-session -- konsole --hide-menubar --hide-tabbar -e "$@"
}

xfce4_terminal_class=Xfce4-terminal
xfce4_terminal_configure() {
    mkdir -p "$1/.config/xfce4/terminal"
    cat > "$1/.config/xfce4/terminal/terminalrc" <<END
[Configuration]
FontName=$TIER_FONT_FAMILY $TIER_FONT_POINTS
FontUseSystem=FALSE
MiscCursorBlinks=FALSE
MiscMenubarDefault=FALSE
MiscToolbarDefault=FALSE
MiscDefaultGeometry=80x25
MiscConfirmClose=FALSE
ScrollingBar=TERMINAL_SCROLLBAR_NONE
ShortcutsNoHelpkey=TRUE
ShortcutsNoMenukey=TRUE
ShortcutsNoMnemonics=TRUE
END
}
xfce4_terminal_start() {
    dbus-run-session -- xfce4-terminal --disable-server --geometry 80x25+0+0 -x "$@"
}
