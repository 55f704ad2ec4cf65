/* a kit program: the
   comments of C */
cpu "8085.tbl"
hof "INT8"
	ORG 0FFF0H
start:	LXI SP,0FFFFH // the top
	LXI H,C000H
	SHLD 0FFFEH
	JMP done
done:	RST 1
	END start
