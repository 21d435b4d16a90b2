; MCBWALK.COM: lists DOS's memory control blocks, one line each, so that a test can
; see which program keeps how much memory:
;   SSSS OOOO PPPP NAME
; the block's segment, its owner (0 for a free block, else the owning program's
; prefix), its size in paragraphs and the owner's name, all numbers in hexadecimal.

        cpu 8086
        org 100h

MCB_KIND        equ 0           ; 'M' for a block with more after it, 'Z' for the last
MCB_OWNER       equ 1
MCB_SIZE        equ 3
MCB_NAME        equ 8
MCB_NAME_LENGTH equ 8
MAX_BLOCKS      equ 200         ; a damaged chain must not loop forever

        mov ah, 52h             ; DOS list of lists; the first block's segment sits
        int 21h                 ; in the word before it
        mov bp, [es:bx - 2]
        mov cx, MAX_BLOCKS
next_block:
        push cx
        mov es, bp
        mov ax, bp
        call print_word
        mov ax, [es:MCB_OWNER]
        call print_word
        mov ax, [es:MCB_SIZE]
        call print_word
        call print_name
        mov dl, 13
        call print_char
        mov dl, 10
        call print_char
        pop cx
        cmp byte [es:MCB_KIND], 'M'
        jne done
        add bp, [es:MCB_SIZE]
        inc bp
        loop next_block
done:
        mov ax, 4C00h
        int 21h

; Prints AX as four hexadecimal digits and a space.
print_word:
        mov cx, 4
.digit:
        push cx
        mov cl, 4
        rol ax, cl
        pop cx
        mov dl, al
        and dl, 0Fh
        add dl, '0'
        cmp dl, '9'
        jbe .print
        add dl, 'A' - '0' - 10
.print:
        push ax
        call print_char
        pop ax
        loop .digit
        mov dl, ' '
        jmp print_char

; Prints the name field of the block at ES:0 up to its first byte that is not a
; printable character.
print_name:
        mov si, MCB_NAME
        mov cx, MCB_NAME_LENGTH
.character:
        mov dl, [es:si]
        cmp dl, ' '
        jb .done
        cmp dl, '~'
        ja .done
        call print_char
        inc si
        loop .character
.done:
        ret

print_char:
        mov ah, 02h
        int 21h
        ret
