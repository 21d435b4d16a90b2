; The resident font program: a .COM image that installs the font it carries as the
; BIOS text font and stays resident holding it.
;
; PINFONT writes this image with the font's height at 136h, the bitmap from 140h and,
; after the bitmap, the message text to print. The text jumps over the installer: a
; part that would reach 1940h continues behind the end of the image, at 1B4Ch.
;
; How the font gets loaded: whenever the VGA BIOS sets a text mode it follows the
; video save pointer table (its address at 0000:04A8) to the secondary save pointer
; table and from there to a secondary alpha mode auxiliary character generator table;
; when that table lists the mode being set, the BIOS loads the font it points at. The
; installer copies the BIOS's tables into this program, hooks the table below into the
; copies, points 0000:04A8 at them and keeps the tables and the font resident.

        cpu 8086
        org 100h

; Fails the build unless the next byte lands at the given memory offset; PINFONT and
; the BIOS rely on these places.
%macro expect_offset 1
%if ($ - $$) + 100h != %1
%error the layout of the resident font program moved away from %1
%endif
%endmacro

BIOS_SAVE_POINTER       equ 04A8h       ; 0000:04A8, far pointer to the save pointer table
BIOS_DATA_SEGMENT       equ 0040h
BIOS_VIDEO_MODE         equ 0049h       ; 0040:0049, the current video mode
PSP_ENVIRONMENT         equ 002Ch       ; segment of the program's environment block
SECONDARY_POINTER       equ 10h         ; save pointer table: the secondary table's pointer
SECONDARY_LENGTH        equ 1Ah         ; the secondary table's own first word
SECONDARY_ALPHA_POINTER equ 06h         ; secondary table: the auxiliary alpha font table

; Work space, written by the installer over its own entry jump: the first six far
; pointers of the BIOS save pointer table (the seventh is not copied, 118h to 11Bh
; stay 0) and the whole secondary save pointer table.
save_table_copy         equ 100h
SAVE_TABLE_COPIED       equ 24
secondary_table_copy    equ 11Ch

start:
        jmp near install
        nop
        expect_offset 104h
        times 32h db 0

; The secondary alpha mode auxiliary character generator table.
        expect_offset 136h
alpha_font_table:
font_height     db 16           ; bytes per character: the font's height, set by PINFONT
font_block      db 0            ; character generator block to load
                db 0            ; reserved
font_pointer    dd 0            ; far pointer to the font, set by the installer
font_modes      db 03h, 0FFh    ; the modes the font applies to, ended by FFh
                db 0

; Room for 256 glyphs of up to 24 rows; PINFONT puts the message text after them.
        expect_offset 140h
font:
        times 256 * 24 db 0

        expect_offset 1940h
install:
        cld                             ; DOS starts a .COM with CS = DS = ES = SS
        xor ax, ax
        mov ds, ax
        lds si, [BIOS_SAVE_POINTER]
        ; A BIOS without a save pointer table leaves 0000:04A8 null; reading a "table"
        ; at 0000:0000 would take interrupt vectors for BIOS tables.
        mov ax, ds
        or ax, si
        jz no_vga
        mov di, save_table_copy
        mov cx, SAVE_TABLE_COPIED / 2
        rep movsw

        push cs
        pop ds
        lds si, [save_table_copy + SECONDARY_POINTER]
        mov ax, ds
        or ax, si
        jz no_vga
        cmp word [si], SECONDARY_LENGTH
        jne unknown_table
        mov di, secondary_table_copy
        mov cx, SECONDARY_LENGTH / 2
        rep movsw

        ; Chain the copies: save pointer table -> secondary table -> the table above
        ; -> the font.
        push cs
        pop ds
        mov word [font_pointer], font
        mov [font_pointer + 2], cs
        mov word [secondary_table_copy + SECONDARY_ALPHA_POINTER], alpha_font_table
        mov [secondary_table_copy + SECONDARY_ALPHA_POINTER + 2], cs
        mov word [save_table_copy + SECONDARY_POINTER], secondary_table_copy
        mov [save_table_copy + SECONDARY_POINTER + 2], cs

        ; Both words at once, so no interrupt handler sees half a pointer.
        xor ax, ax
        mov es, ax
        cli
        mov word [es:BIOS_SAVE_POINTER], save_table_copy
        mov [es:BIOS_SAVE_POINTER + 2], cs
        sti

        ; Setting the current mode again makes the BIOS load the font now.
        mov ax, BIOS_DATA_SEGMENT
        mov es, ax
        mov al, [es:BIOS_VIDEO_MODE]
        mov ah, 00h
        int 10h

        push cs
        pop ds
        mov si, installed_message
        call print
        mov bh, [font_height]           ; BX = 256 * height: the bytes of the bitmap
        mov bl, 0
        lea si, [font + bx]
        call print

        mov es, [PSP_ENVIRONMENT]
        mov ah, 49h
        int 21h

        ; Keep the program prefix, the tables and the font, in whole paragraphs; the
        ; message text and this installer are given back.
        lea dx, [font + bx + 15]
        mov cl, 4
        shr dx, cl
        mov ax, 3100h
        int 21h

no_vga:
        mov si, no_vga_message
        jmp refuse
unknown_table:
        mov si, unknown_table_message
refuse:
        push cs
        pop ds
        call print
        mov ax, 4C00h
        int 21h

; Prints the zero-ended text at DS:SI one character at a time (DOS function 02h). A
; text that reaches the installer goes on behind the end of the image.
print:
        cmp si, install
        jne .character
        mov si, image_end
.character:
        lodsb
        or al, al
        jz .done
        mov dl, al
        mov ah, 02h
        int 21h
        jmp print
.done:
        ret

installed_message       db "Custom Velkore text font is now installed.", 13, 10, 0
no_vga_message          db "Error: VGA card not found.", 13, 10, 0
unknown_table_message   db "Error: Unknown VGA table format.", 13, 10, 0

        times 1B4Ch - 100h - ($ - $$) db 0
        expect_offset 1B4Ch
image_end:
