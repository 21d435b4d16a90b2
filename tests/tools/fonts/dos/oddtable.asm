; ODDTABLE.COM: puts a secondary save pointer table of an unknown length in force and
; stays resident holding it, as a VGA BIOS with a longer table would. Copies the BIOS's
; save pointer table and its secondary table, gives the secondary copy the length 1Ch
; and points 0000:04A8 at the copies.

        cpu 8086
        org 100h

BIOS_SAVE_POINTER       equ 04A8h
SECONDARY_POINTER       equ 10h
ODD_LENGTH              equ 1Ch

        cld
        xor ax, ax
        mov ds, ax
        lds si, [BIOS_SAVE_POINTER]
        mov di, save_table
        mov cx, 28 / 2
        rep movsw
        push cs
        pop ds
        lds si, [save_table + SECONDARY_POINTER]
        mov di, secondary_table
        mov cx, 26 / 2
        rep movsw
        push cs
        pop ds
        mov word [secondary_table], ODD_LENGTH
        mov word [save_table + SECONDARY_POINTER], secondary_table
        mov [save_table + SECONDARY_POINTER + 2], cs
        xor ax, ax
        mov es, ax
        cli
        mov word [es:BIOS_SAVE_POINTER], save_table
        mov [es:BIOS_SAVE_POINTER + 2], cs
        sti
        mov dx, (tables_end - $$ + 100h + 15) / 16
        mov ax, 3100h
        int 21h

save_table      times 28 db 0
secondary_table times ODD_LENGTH db 0
tables_end:
