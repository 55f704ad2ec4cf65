<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="pt_PT">
<context>
    <name>TAboutBox</name>
    <message>
        <source>Acerca do Zeb</source>
        <translation>About Zeb</translation>
    </message>
    <message>
        <source>Versão 0.1b</source>
        <translation>Version 0.1b</translation>
    </message>
    <message>
        <source>Simulador e depurador do microprocessador 8085, feito para o ensino da programação em linguagem de máquina.</source>
        <translation>Simulator and debugger of the 8085 microprocessor, made for teaching machine-language programming.</translation>
    </message>
</context>
<context>
    <name>TBreakpointMarks</name>
    <message>
        <source>Seleccione na listagem a linha do Stop.</source>
        <translation>Select the line of the breakpoint in the listing.</translation>
    </message>
    <message>
        <source>O Stop da linha %1 conta depois de compilar.</source>
        <translation>The breakpoint on line %1 counts once the source is built.</translation>
    </message>
    <message>
        <source>Nenhuma linha a partir da %1 tem instruções: não há onde parar.</source>
        <translation>No line from %1 on has instructions: there is nowhere to stop.</translation>
    </message>
    <message>
        <source>A linha %1 não tem instruções: o Stop vai para a linha %2.</source>
        <translation>Line %1 has no instructions: the breakpoint goes to line %2.</translation>
    </message>
</context>
<context>
    <name>TCalculatorWindow</name>
    <message>
        <source>Calculadora</source>
        <translation>Calculator</translation>
    </message>
    <message>
        <source>Conversão de Bases</source>
        <translation>Base Conversion</translation>
    </message>
    <message>
        <source>Expressão:</source>
        <translation>Expression:</translation>
    </message>
    <message>
        <source>Número:</source>
        <translation>Number:</translation>
    </message>
    <message>
        <source>Base:</source>
        <translation>Base:</translation>
    </message>
    <message>
        <source>Decimal</source>
        <translation>Decimal</translation>
    </message>
    <message>
        <source>Hexadecimal</source>
        <translation>Hexadecimal</translation>
    </message>
    <message>
        <source>Binário</source>
        <translation>Binary</translation>
    </message>
    <message>
        <source>Octal</source>
        <translation>Octal</translation>
    </message>
    <message>
        <source>Com sinal (byte)</source>
        <translation>Signed (byte)</translation>
    </message>
    <message>
        <source>Com sinal (palavra)</source>
        <translation>Signed (word)</translation>
    </message>
    <message>
        <source>Carácter</source>
        <translation>Character</translation>
    </message>
    <message>
        <source>não cabe num byte</source>
        <translation>does not fit a byte</translation>
    </message>
    <message>
        <source>não cabe numa palavra</source>
        <translation>does not fit a word</translation>
    </message>
    <message>
        <source>nenhum</source>
        <translation>none</translation>
    </message>
    <message>
        <source>O valor não cabe numa palavra (-32768..65535).</source>
        <translation>The value does not fit a word (-32768..65535).</translation>
    </message>
    <message>
        <source>&apos;%1&apos; não é um dígito da base %2.</source>
        <translation>&apos;%1&apos; is not a digit of base %2.</translation>
    </message>
    <message>
        <source>Número inválido: %1</source>
        <translation>Invalid number: %1</translation>
    </message>
    <message>
        <source>Número demasiado grande: o maior é 2147483647.</source>
        <translation>Number too large: the largest is 2147483647.</translation>
    </message>
    <message>
        <source>Nome não definido: %1</source>
        <translation>Name not defined: %1</translation>
    </message>
    <message>
        <source>Expressão inválida: %1</source>
        <translation>Invalid expression: %1</translation>
    </message>
</context>
<context>
    <name>TConfigure</name>
    <message>
        <source>Configure</source>
        <translation>Configure</translation>
    </message>
    <message>
        <source>&amp;Visualização</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <source>Hexadecimal</source>
        <translation>Hexadecimal</translation>
    </message>
    <message>
        <source>Decimal</source>
        <translation>Decimal</translation>
    </message>
    <message>
        <source>&amp;Língua</source>
        <translation>Dialog &amp;language</translation>
    </message>
    <message>
        <source>English</source>
        <translation>English</translation>
    </message>
    <message>
        <source>Português</source>
        <translation>Português</translation>
    </message>
    <message>
        <source>&amp;Modo</source>
        <translation>&amp;Mode</translation>
    </message>
    <message>
        <source>Real</source>
        <translation>Real</translation>
    </message>
    <message>
        <source>Rápido</source>
        <translation>Fast</translation>
    </message>
    <message>
        <source>Turbo</source>
        <translation>Turbo</translation>
    </message>
    <message>
        <source>&amp;Ram:</source>
        <translation>&amp;Ram:</translation>
    </message>
    <message>
        <source>Cancelar</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>&amp;Ajuda</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>Ram: &quot;%1&quot; não é um tamanho de memória; escreva 1025 ou 64K.</source>
        <translation>Ram: &quot;%1&quot; is not a memory size; type 1025 or 64K.</translation>
    </message>
</context>
<context>
    <name>TConsoleWindow</name>
    <message>
        <source>(Inactive %1)</source>
        <translation>(Inactive %1)</translation>
    </message>
</context>
<context>
    <name>TCycleCount</name>
    <message>
        <source>T-states: %1 (%2 a %3 MHz)</source>
        <translation>T-states: %1 (%2 at %3 MHz)</translation>
    </message>
    <message>
        <source>Relógio</source>
        <translation>Clock</translation>
    </message>
    <message>
        <source>Relógio do 8085, em MHz:</source>
        <translation>The 8085&apos;s clock, in MHz:</translation>
    </message>
    <message>
        <source>&quot;%1&quot; não é um relógio: escreva os MHz, um número de %2 a %3 (por exemplo 3 ou 6,144).</source>
        <translation>&quot;%1&quot; is not a clock: type the MHz, a number from %2 to %3 (for example 3 or 6.144).</translation>
    </message>
</context>
<context>
    <name>TForm1</name>
    <message>
        <source>&amp;Ficheiro</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>&amp;Novo</source>
        <translation>&amp;New</translation>
    </message>
    <message>
        <source>&amp;Abrir</source>
        <translation>&amp;Open</translation>
    </message>
    <message>
        <source>&amp;Guardar</source>
        <translation>&amp;Save</translation>
    </message>
    <message>
        <source>Guardar &amp;Como...</source>
        <translation>Save &amp;As...</translation>
    </message>
    <message>
        <source>&amp;Imprimir</source>
        <translation>&amp;Print</translation>
    </message>
    <message>
        <source>I&amp;mportar</source>
        <translation>I&amp;mport</translation>
    </message>
    <message>
        <source>&amp;Exportar</source>
        <translation>&amp;Export</translation>
    </message>
    <message>
        <source>Config&amp;urar</source>
        <translation>Config&amp;ure</translation>
    </message>
    <message>
        <source>&amp;Sair</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>&amp;Correr</source>
        <translation>&amp;Run</translation>
    </message>
    <message>
        <source>&amp;Salta Rotinas</source>
        <translation>Step &amp;Over</translation>
    </message>
    <message>
        <source>&amp;Passo a Passo</source>
        <translation>&amp;Trace Into</translation>
    </message>
    <message>
        <source>Corre &amp;até... </source>
        <translation>Run to &amp;Cursor...</translation>
    </message>
    <message>
        <source>Novo &amp;Inspector</source>
        <translation>New &amp;Watch</translation>
    </message>
    <message>
        <source>&amp;Novo Stop</source>
        <translation>New &amp;Breakpoint</translation>
    </message>
    <message>
        <source>&amp;Utilitários</source>
        <translation>&amp;Tools</translation>
    </message>
    <message>
        <source>&amp;Calculadora</source>
        <translation>&amp;Calculator</translation>
    </message>
    <message>
        <source>Conversão de &amp;Bases</source>
        <translation>&amp;Base Conversion</translation>
    </message>
    <message>
        <source>&amp;Ver</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <source>&amp;Entrada/Saída</source>
        <translation>&amp;Input/Output</translation>
    </message>
    <message>
        <source>&amp;Inspectores</source>
        <translation>&amp;Watches</translation>
    </message>
    <message>
        <source>&amp;Código</source>
        <translation>&amp;Code</translation>
    </message>
    <message>
        <source>&amp;Idioma (Language)</source>
        <translation>&amp;Language (Idioma)</translation>
    </message>
    <message>
        <source>&amp;Ajuda</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>&amp;Tópicos da Ajuda</source>
        <translation>&amp;Help Topics</translation>
    </message>
    <message>
        <source>&amp;Acerca do Zeb</source>
        <translation>&amp;About Zeb</translation>
    </message>
    <message>
        <source>&amp;PC aqui.</source>
        <translation>&amp;PC here</translation>
    </message>
    <message>
        <source>Novo &amp;Stop</source>
        <translation>New &amp;Breakpoint</translation>
    </message>
    <message>
        <source>Novo</source>
        <translation>New</translation>
    </message>
    <message>
        <source>Abrir</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>Guardar</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Guardar Como...</source>
        <translation>Save As...</translation>
    </message>
    <message>
        <source>Imprimir</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>Importar</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>Exportar</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>Corre</source>
        <translation>Run</translation>
    </message>
    <message>
        <source>Salta Rotinas</source>
        <translation>Step Over</translation>
    </message>
    <message>
        <source>Passo a Passo</source>
        <translation>Trace Into</translation>
    </message>
    <message>
        <source>Corre até...</source>
        <translation>Run to Cursor...</translation>
    </message>
    <message>
        <source>Novo Inspector</source>
        <translation>New Watch</translation>
    </message>
    <message>
        <source>Novo Stop</source>
        <translation>New Breakpoint</translation>
    </message>
    <message>
        <source>A tradução inglesa não pôde ser carregada; as janelas ficam em português.</source>
        <translation>The English translation could not be loaded; the windows stay in Portuguese.</translation>
    </message>
    <message>
        <source>Idioma: English.</source>
        <translation>Language: English.</translation>
    </message>
    <message>
        <source>Idioma: Português.</source>
        <translation>Language: Portuguese.</translation>
    </message>
    <message>
        <source>R&amp;epor T-states</source>
        <translation>Reset T-&amp;states</translation>
    </message>
    <message>
        <source>Re&amp;lógio...</source>
        <translation>C&amp;lock...</translation>
    </message>
    <message>
        <source>Relógio: %1 MHz.</source>
        <translation>Clock: %1 MHz.</translation>
    </message>
    <message>
        <source>Sai da &amp;Rotina</source>
        <translation>Step O&amp;ut</translation>
    </message>
    <message>
        <source>Pass&amp;o Atrás</source>
        <translation>Step Bac&amp;k</translation>
    </message>
</context>
<context>
    <name>THelpWindow</name>
    <message>
        <source>Ajuda do Zeb</source>
        <translation>Zeb Help</translation>
    </message>
    <message>
        <source>Navegação</source>
        <translation>Navigation</translation>
    </message>
    <message>
        <source>&amp;Voltar</source>
        <translation>&amp;Back</translation>
    </message>
    <message>
        <source>&amp;Avançar</source>
        <translation>&amp;Forward</translation>
    </message>
    <message>
        <source>&amp;Índice</source>
        <translation>&amp;Contents</translation>
    </message>
</context>
<context>
    <name>TIOForm</name>
    <message>
        <source>Introdução de dados</source>
        <translation>Data input</translation>
    </message>
    <message>
        <source>Novo valor do IO.</source>
        <translation>New value of the port.</translation>
    </message>
    <message>
        <source>ERRO</source>
        <translation>ERROR</translation>
    </message>
    <message>
        <source>I/O</source>
        <translation>I/O</translation>
    </message>
</context>
<context>
    <name>TListBox</name>
    <message>
        <source>Ir para endereço</source>
        <translation>Go to address</translation>
    </message>
    <message>
        <source>Endereço:</source>
        <translation>Address:</translation>
    </message>
    <message>
        <source>Endereço inválido: %1</source>
        <translation>Invalid address: %1</translation>
    </message>
    <message>
        <source>O endereço %1 está fora da memória (%2 a %3).</source>
        <translation>Address %1 is outside the memory (%2 to %3).</translation>
    </message>
</context>
<context>
    <name>TMemoryView</name>
    <message>
        <source>Ir para &amp;endereço...</source>
        <translation>Go to &amp;address...</translation>
    </message>
    <message>
        <source>Novo valor</source>
        <translation>New value</translation>
    </message>
    <message>
        <source>Novo valor:</source>
        <translation>New value:</translation>
    </message>
    <message>
        <source>Erro %1</source>
        <translation>Error %1</translation>
    </message>
</context>
<context>
    <name>TProgramFiles</name>
    <message>
        <source>Zeb Files (*.zeb);;All Files (*)</source>
        <translation>Zeb Files (*.zeb);;All Files (*)</translation>
    </message>
    <message>
        <source>O ficheiro actual não foi guardado. Deseja continuar?</source>
        <translation>The current file has not been saved. Do you want to continue?</translation>
    </message>
    <message>
        <source>Programas fonte</source>
        <translation>Source programs</translation>
    </message>
    <message>
        <source>Open File</source>
        <translation>Open File</translation>
    </message>
    <message>
        <source>Zeb Files (*.zeb);;Intel HEX (*.hex);;%1 (*.asm *.a85 *.s);;All Files (*)</source>
        <translation>Zeb Files (*.zeb);;Intel HEX (*.hex);;%1 (*.asm *.a85 *.s);;All Files (*)</translation>
    </message>
    <message>
        <source>Importar</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>%1 (*.asm *.a85 *.s);;Intel HEX (*.hex);;Zeb Files (*.zeb);;All Files (*)</source>
        <translation>%1 (*.asm *.a85 *.s);;Intel HEX (*.hex);;Zeb Files (*.zeb);;All Files (*)</translation>
    </message>
    <message>
        <source>Error %1</source>
        <translation>Error %1</translation>
    </message>
    <message numerus="yes">
        <source>Compilar: %n erro(s); nada foi carregado.</source>
        <translation>
            <numerusform>Build: %n error; nothing was loaded.</numerusform>
            <numerusform>Build: %n errors; nothing was loaded.</numerusform>
        </translation>
    </message>
    <message>
        <source>Compilado sem erros.</source>
        <translation>Built without errors.</translation>
    </message>
    <message numerus="yes">
        <source>Compilado, com %n aviso(s).</source>
        <translation>
            <numerusform>Built, with %n warning.</numerusform>
            <numerusform>Built, with %n warnings.</numerusform>
        </translation>
    </message>
    <message>
        <source>Exportar</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>Intel HEX (*.hex);;All Files (*)</source>
        <translation>Intel HEX (*.hex);;All Files (*)</translation>
    </message>
    <message>
        <source>Exportar escreve Intel HEX: o nome do ficheiro acaba em .hex (%1).</source>
        <translation>Export writes Intel HEX: the file name ends in .hex (%1).</translation>
    </message>
    <message>
        <source>Erro %1</source>
        <translation>Error %1</translation>
    </message>
    <message>
        <source>Save As...</source>
        <translation>Save As...</translation>
    </message>
    <message>
        <source>%1 é um programa fonte ou Intel HEX: Guardar não escreve uma imagem sobre ele. Guarde como .zeb, ou use Exportar.</source>
        <translation>%1 is a source program or Intel HEX: Save does not write an image over it. Save as .zeb, or use Export.</translation>
    </message>
    <message>
        <source>Guardar Ficheiro</source>
        <translation>Save File</translation>
    </message>
    <message>
        <source>Quantidade:</source>
        <translation>Quantity:</translation>
    </message>
    <message>
        <source>Este programa é para a memória de 64 KiB de um kit: escolha Ram: 64K em Ficheiro &gt; Configurar.</source>
        <translation>This program is for a trainer kit&apos;s 64 KiB memory: choose Ram: 64K in File &gt; Configure.</translation>
    </message>
</context>
<context>
    <name>TProgramListing</name>
    <message>
        <source>Ir para &amp;endereço...</source>
        <translation>Go to &amp;address...</translation>
    </message>
    <message>
        <source>Nova instrução</source>
        <translation>New instruction</translation>
    </message>
    <message>
        <source>Instrução a assemblar:</source>
        <translation>Instruction to assemble:</translation>
    </message>
    <message>
        <source>Error %1</source>
        <translation>Error %1</translation>
    </message>
</context>
<context>
    <name>TQtDialogs</name>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Aviso</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>Drive</source>
        <translation>Drive</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Folder</translation>
    </message>
    <message>
        <source>File</source>
        <translation>File</translation>
    </message>
</context>
<context>
    <name>TRegisterPanel</name>
    <message>
        <source>Flags</source>
        <translation>Flags</translation>
    </message>
    <message>
        <source>Flag de Sinal</source>
        <translation>Sign flag</translation>
    </message>
    <message>
        <source>Flag de Zero</source>
        <translation>Zero flag</translation>
    </message>
    <message>
        <source>Flag de Carry Auxiliar</source>
        <translation>Auxiliary carry flag</translation>
    </message>
    <message>
        <source>Flag de Paridade</source>
        <translation>Parity flag</translation>
    </message>
    <message>
        <source>Flag de Carry</source>
        <translation>Carry flag</translation>
    </message>
</context>
<context>
    <name>TRunControl</name>
    <message>
        <source>Parou no Stop em %1.</source>
        <translation>Stopped at the breakpoint at %1.</translation>
    </message>
    <message>
        <source>Fora de uma rotina: nenhum CALL registado</source>
        <translation>Not in a subroutine: no CALL on record</translation>
    </message>
    <message>
        <source>Nada a desfazer</source>
        <translation>Nothing to step back</translation>
    </message>
</context>
<context>
    <name>TSourceWindow</name>
    <message>
        <source>Erros</source>
        <translation>Errors</translation>
    </message>
    <message>
        <source>&amp;Ficheiro</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>&amp;Guardar</source>
        <translation>&amp;Save</translation>
    </message>
    <message>
        <source>Guardar &amp;Como...</source>
        <translation>Save &amp;As...</translation>
    </message>
    <message>
        <source>&amp;Correr</source>
        <translation>&amp;Run</translation>
    </message>
    <message>
        <source>&amp;Compilar</source>
        <translation>&amp;Build</translation>
    </message>
    <message>
        <source>Novo &amp;Stop</source>
        <translation>New Brea&amp;kpoint</translation>
    </message>
    <message>
        <source>Código</source>
        <translation>Code</translation>
    </message>
    <message>
        <source>(sem nome)</source>
        <translation>(unnamed)</translation>
    </message>
    <message>
        <source>Guardar Código Como...</source>
        <translation>Save Code As...</translation>
    </message>
    <message>
        <source>Programas fonte</source>
        <translation>Source programs</translation>
    </message>
    <message>
        <source>%1 não é um programa fonte: o código guarda-se num ficheiro .asm, .a85 ou .s.</source>
        <translation>%1 is not a source program: code is saved in a .asm, .a85 or .s file.</translation>
    </message>
    <message>
        <source>Não há espaço no disco para guardar %1.</source>
        <translation>There is no room on the disk to save %1.</translation>
    </message>
    <message>
        <source>Código - %1</source>
        <translation>Code - %1</translation>
    </message>
</context>
<context>
    <name>TWatchesWindow</name>
    <message>
        <source>Inspectores</source>
        <translation>Watches</translation>
    </message>
    <message>
        <source>Inspector</source>
        <translation>Watch</translation>
    </message>
    <message>
        <source>Valor</source>
        <translation>Value</translation>
    </message>
    <message>
        <source>&amp;Remover</source>
        <translation>&amp;Remove</translation>
    </message>
    <message>
        <source>Novo Inspector</source>
        <translation>New Watch</translation>
    </message>
    <message>
        <source>Registo (BC, DE, HL, SP, PC, PSW), endereço ou rótulo; W: palavra:</source>
        <translation>Register (BC, DE, HL, SP, PC, PSW), address or label; W: word:</translation>
    </message>
    <message>
        <source>Escreva um registo (BC, DE, HL, SP, PC, PSW), um endereço ou um rótulo.</source>
        <translation>Type a register (BC, DE, HL, SP, PC, PSW), an address or a label.</translation>
    </message>
    <message>
        <source>%1 não é um registo, um endereço nem um rótulo do programa.</source>
        <translation>%1 is not a register, an address or a label of the program.</translation>
    </message>
    <message>
        <source>O endereço %1 está fora da memória (%2 a %3).</source>
        <translation>Address %1 is outside the memory (%2 to %3).</translation>
    </message>
    <message>
        <source>%1 já é uma palavra: escreva-o sem W.</source>
        <translation>%1 is a word already: type it without W.</translation>
    </message>
    <message>
        <source>O rótulo já não existe no programa.</source>
        <translation>The label is no longer in the program.</translation>
    </message>
</context>
</TS>
