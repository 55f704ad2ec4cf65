; An LED chaser for the I/O window: one lit LED walks along the outputs of
; port 0, bit 0 to bit 7 and round again, for ever. Open the I/O window and
; run it, or trace a few rounds; DELAY sets how long each LED stays lit.
;   zeb-cli build examples/leds.asm
;   zeb-cli trace examples/leds.zeb --steps 2000 | jq -c 'select(.out) | .out'

DELAY   EQU 50

        ORG 100
start:  MVI A,1         ; the lit LED: bit 0
shine:  OUT 0
        MVI C,DELAY
wait:   DCR C
        JNZ wait
        RLC             ; the next LED; bit 7 comes round to bit 0
        JMP shine
