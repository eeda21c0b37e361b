-- Fiscal benefits of the ICMS rules: per company and state, a benefit granted by a decree (the
-- presumed credit "CP" above all), its rates, the retention payable, and the codes and text of the
-- ICMS assessment and the EFD file. With them: the benefit kinds, the ICMS histories of the
-- assessment, the registered calculation formulas and their evaluator, and the substitution fields
-- of the EFD observation.

-- ICMS histories of the assessment (tipo: E deduction, D debit, anything else credit).
CREATE TABLE kavro_fis.historico_icms (
    id_historico_icms   integer NOT NULL,
    descricao           varchar(200) NOT NULL,
    tipo                varchar(1),
    estorno             integer NOT NULL DEFAULT 0,
    codigo_subitem      varchar(10),
    fundamentacao_legal varchar(500),
    CONSTRAINT historico_icms_pk PRIMARY KEY (id_historico_icms)
);

-- Benefit kinds.
CREATE TABLE kavro_ven.beneficio_fiscal (
    codigo_beneficio_fiscal    varchar(10) NOT NULL,
    descricao_beneficio_fiscal varchar(100) NOT NULL,
    CONSTRAINT beneficio_fiscal_pk PRIMARY KEY (codigo_beneficio_fiscal)
);
INSERT INTO kavro_ven.beneficio_fiscal (codigo_beneficio_fiscal, descricao_beneficio_fiscal) VALUES
 ('CP', 'Crédito Presumido');

CREATE VIEW kavro_ven.v_beneficio_fiscal AS
    SELECT codigo_beneficio_fiscal, descricao_beneficio_fiscal FROM kavro_ven.beneficio_fiscal;

-- The benefits of a rule.
CREATE SEQUENCE kavro_ven.sq_grupo_icms_beneficio_fiscal;
CREATE TABLE kavro_ven.grupo_icms_beneficio_fiscal (
    id_grupo_icms_beneficio_fiscal integer NOT NULL,
    sequencial_item_grupo_icms     integer NOT NULL,
    beneficio_fiscal               varchar(10) NOT NULL DEFAULT 'CP',
    codigo_empresa                 integer NOT NULL,
    uf                             varchar(2),
    aliquota_credito_presumido     numeric(9, 4) DEFAULT 0,
    decreto                        varchar(200),
    aliquota_custo_icms            numeric(9, 4) DEFAULT 0,
    gerar_titulo_pagar_retencao    integer NOT NULL DEFAULT 0,
    aliquota_retencao              numeric(9, 4) DEFAULT 0,
    empresa_local_retencao         integer,
    especie_retencao               integer,
    fornecedor_retencao            integer,
    conta_contabil_retencao        integer,
    objeto_custo_retencao          integer,
    codigo_ajuste                  varchar(20),
    codigo_ajuste_apuracao         varchar(20),
    id_historico_icms              integer,
    observacao                     varchar(2000),
    CONSTRAINT grupo_icms_beneficio_fiscal_pk PRIMARY KEY (id_grupo_icms_beneficio_fiscal),
    CONSTRAINT grupo_icms_beneficio_fiscal_item_fk FOREIGN KEY (sequencial_item_grupo_icms)
        REFERENCES kavro_ven.item_grupo_icms ON DELETE CASCADE,
    CONSTRAINT grupo_icms_beneficio_fiscal_beneficio_fk FOREIGN KEY (beneficio_fiscal)
        REFERENCES kavro_ven.beneficio_fiscal,
    CONSTRAINT grupo_icms_beneficio_fiscal_empresa_fk FOREIGN KEY (codigo_empresa) REFERENCES kavro_fis.empresa,
    CONSTRAINT grupo_icms_beneficio_fiscal_empresa_local_fk FOREIGN KEY (empresa_local_retencao)
        REFERENCES kavro_fis.empresa,
    CONSTRAINT grupo_icms_beneficio_fiscal_especie_fk FOREIGN KEY (especie_retencao)
        REFERENCES kavro_fin.especie_titulo,
    CONSTRAINT grupo_icms_beneficio_fiscal_fornecedor_fk FOREIGN KEY (fornecedor_retencao)
        REFERENCES kavro_mat.fornecedor,
    CONSTRAINT grupo_icms_beneficio_fiscal_conta_fk FOREIGN KEY (conta_contabil_retencao)
        REFERENCES kavro_fis.conta_contabil,
    CONSTRAINT grupo_icms_beneficio_fiscal_objeto_fk FOREIGN KEY (objeto_custo_retencao)
        REFERENCES kavro_ger.objeto_custo,
    CONSTRAINT grupo_icms_beneficio_fiscal_historico_fk FOREIGN KEY (id_historico_icms)
        REFERENCES kavro_fis.historico_icms,
    CONSTRAINT grupo_icms_beneficio_fiscal_aliquotas_ck CHECK (
        aliquota_credito_presumido BETWEEN 0 AND 100 AND aliquota_custo_icms BETWEEN 0 AND 100
        AND aliquota_retencao BETWEEN 0 AND 100),
    CONSTRAINT grupo_icms_beneficio_fiscal_retencao_ck CHECK (gerar_titulo_pagar_retencao IN (0, 1)),
    -- One benefit of a kind per company and state in a rule.
    CONSTRAINT grupo_icms_beneficio_fiscal_uk UNIQUE (sequencial_item_grupo_icms, beneficio_fiscal, uf, codigo_empresa)
);
ALTER SEQUENCE kavro_ven.sq_grupo_icms_beneficio_fiscal
    OWNED BY kavro_ven.grupo_icms_beneficio_fiscal.id_grupo_icms_beneficio_fiscal;
CREATE INDEX grupo_icms_beneficio_fiscal_beneficio_ix ON kavro_ven.grupo_icms_beneficio_fiscal (beneficio_fiscal);

INSERT INTO kavro.erro_restricao (nome_restricao, mensagem) VALUES
 ('grupo_icms_beneficio_fiscal_uk', 'Já existe Benefício Fiscal deste tipo para a Empresa e UF neste Grupo Icms.'),
 ('grupo_icms_beneficio_fiscal_aliquotas_ck', 'As alíquotas do Benefício Fiscal devem estar entre 0 e 100.'),
 ('grupo_icms_beneficio_fiscal_beneficio_fk', 'Benefício Fiscal não cadastrado.'),
 ('grupo_icms_beneficio_fiscal_empresa_fk', 'Empresa não cadastrada.'),
 ('grupo_icms_beneficio_fiscal_empresa_local_fk', 'Empresa Local não cadastrada.'),
 ('grupo_icms_beneficio_fiscal_especie_fk', 'Espécie não cadastrada.'),
 ('grupo_icms_beneficio_fiscal_fornecedor_fk', 'Fornecedor não cadastrado.'),
 ('grupo_icms_beneficio_fiscal_historico_fk', 'Histórico não cadastrado.'),
 ('grupo_icms_beneficio_fiscal_objeto_fk', 'Objeto de Custo não cadastrado!')
ON CONFLICT DO NOTHING;

-- A benefit is written only by logins that may use its company, whichever client writes it.
CREATE OR REPLACE FUNCTION kavro_ven.grupo_icms_beneficio_empresa_permitida() RETURNS trigger
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    IF TG_OP <> 'INSERT' AND kavro.permissao_empresa(OLD.codigo_empresa) <> 1
       OR TG_OP <> 'DELETE' AND kavro.permissao_empresa(NEW.codigo_empresa) <> 1 THEN
        RAISE EXCEPTION 'Atenção! A empresa do Benefício Fiscal não é permitida ao usuário %.', session_user;
    END IF;
    RETURN NULL;
END
$$;
CREATE TRIGGER grupo_icms_beneficio_empresa_permitida
    AFTER INSERT OR UPDATE OR DELETE ON kavro_ven.grupo_icms_beneficio_fiscal
    FOR EACH ROW EXECUTE FUNCTION kavro_ven.grupo_icms_beneficio_empresa_permitida();

-- The variables a calculation formula may use, with their meaning. Nothing else is accepted in a
-- formula but numbers, the four operations and parentheses.
CREATE OR REPLACE FUNCTION kavro_ven.pkg_grupo_icms_beneficiofiscal__variaveis_formula()
RETURNS TABLE (variavel varchar, significado varchar)
LANGUAGE sql IMMUTABLE SET search_path = pg_catalog, pg_temp AS $$
    SELECT v.variavel::varchar, v.significado::varchar FROM (VALUES
        ('VALOR_PRODUTO', 'Valor total do produto'),
        ('BASE_CALCULO', 'Base de cálculo do ICMS'),
        ('ALIQUOTA_ICMS', 'Alíquota do ICMS'),
        ('VALOR_ICMS', 'Valor do ICMS'),
        ('REDUCAO_BASE', 'Percentual de redução da base de cálculo'),
        ('ALIQUOTA_CREDITO_PRESUMIDO', 'Alíquota do crédito presumido'),
        ('ALIQUOTA_RETENCAO', 'Alíquota de retenção'),
        ('ALIQUOTA_CUSTO_ICMS', 'Alíquota do custo do ICMS')
    ) AS v(variavel, significado)
$$;

-- Evaluates a calculation formula: numbers (decimal point or comma), the variables above, + - * /,
-- unary minus and parentheses. The formula's text is never run as a statement: it is read token by
-- token here. With p_valores Null the formula is only checked (the result is Null); otherwise
-- every variable it names takes its number from p_valores (an object: variable -> number). A
-- formula that cannot be evaluated raises a message saying why.
CREATE OR REPLACE FUNCTION kavro_ven.pkg_grupo_icms_beneficiofiscal__avalia_formula(p_formula text, p_valores jsonb)
RETURNS numeric
LANGUAGE plpgsql IMMUTABLE SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    c_erro   CONSTANT text := 'Fórmula do Benefício Fiscal inválida: ';
    v_tokens text[] := '{}';
    v_tipos  text[] := '{}'; -- n number, v variable, o operator, u unary minus, ( )
    v_saida  text[] := '{}';
    v_stipos text[] := '{}';
    v_ops    text[] := '{}';
    v_pilha  numeric[] := '{}';
    v_token  text;
    v_tipo   text;
    v_ant    text := NULL;
    v_pos    integer := 1;
    v_len    integer;
    v_ch     text;
    v_m      text;
    v_a      numeric;
    v_b      numeric;
    v_valor  jsonb;
    i        integer;
BEGIN
    IF p_formula IS NULL OR btrim(p_formula) = '' THEN
        RAISE EXCEPTION '%a fórmula está vazia.', c_erro;
    END IF;
    v_len := length(p_formula);
    -- Tokens.
    WHILE v_pos <= v_len LOOP
        v_ch := substr(p_formula, v_pos, 1);
        IF v_ch ~ '\s' THEN
            v_pos := v_pos + 1;
            CONTINUE;
        END IF;
        v_m := substring(substr(p_formula, v_pos) FROM '^[0-9]+(?:[.,][0-9]+)?');
        IF v_m IS NOT NULL THEN
            v_token := replace(v_m, ',', '.');
            v_tipo := 'n';
        ELSE
            v_m := substring(substr(p_formula, v_pos) FROM '^[A-Za-z_][A-Za-z0-9_]*');
            IF v_m IS NOT NULL THEN
                v_token := upper(v_m);
                v_tipo := 'v';
                IF NOT EXISTS (SELECT 1 FROM kavro_ven.pkg_grupo_icms_beneficiofiscal__variaveis_formula() f
                                WHERE f.variavel = v_token) THEN
                    RAISE EXCEPTION '%variável "%" desconhecida.', c_erro, v_m;
                END IF;
            ELSIF v_ch IN ('+', '-', '*', '/') THEN
                v_m := v_ch;
                v_token := v_ch;
                -- A minus where an operand is expected is the sign of what follows.
                v_tipo := CASE WHEN v_ch = '-' AND (v_ant IS NULL OR v_ant IN ('o', 'u', '(')) THEN 'u'
                               WHEN v_ch = '+' AND (v_ant IS NULL OR v_ant IN ('o', 'u', '(')) THEN 'p'
                               ELSE 'o' END;
            ELSIF v_ch IN ('(', ')') THEN
                v_m := v_ch;
                v_token := v_ch;
                v_tipo := v_ch;
            ELSE
                RAISE EXCEPTION '%caractere "%" não permitido.', c_erro, v_ch;
            END IF;
        END IF;
        -- Operands and operators must alternate.
        IF v_tipo IN ('n', 'v', '(') AND v_ant IN ('n', 'v', ')') THEN
            RAISE EXCEPTION '%falta um operador antes de "%".', c_erro, v_m;
        END IF;
        IF v_tipo IN ('o', ')') AND (v_ant IS NULL OR v_ant IN ('o', 'u', 'p', '(')) THEN
            RAISE EXCEPTION '%falta um valor antes de "%".', c_erro, v_m;
        END IF;
        IF v_tipo <> 'p' THEN
            v_tokens := v_tokens || v_token;
            v_tipos := v_tipos || v_tipo;
        END IF;
        v_ant := CASE WHEN v_tipo = 'p' THEN 'u' ELSE v_tipo END;
        v_pos := v_pos + length(v_m);
    END LOOP;
    IF v_ant IN ('o', 'u', '(') THEN
        RAISE EXCEPTION '%a fórmula termina sem um valor.', c_erro;
    END IF;

    -- Postfix order (operators by precedence; the unary minus binds tightest, from the right).
    FOR i IN 1 .. coalesce(array_length(v_tokens, 1), 0) LOOP
        v_token := v_tokens[i];
        v_tipo := v_tipos[i];
        IF v_tipo IN ('n', 'v') THEN
            v_saida := v_saida || v_token;
            v_stipos := v_stipos || v_tipo;
        ELSIF v_tipo = 'u' OR v_tipo = '(' THEN
            v_ops := v_ops || CASE WHEN v_tipo = 'u' THEN '~' ELSE '(' END;
        ELSIF v_tipo = 'o' THEN
            WHILE cardinality(v_ops) > 0 AND v_ops[cardinality(v_ops)] <> '('
                  AND (v_ops[cardinality(v_ops)] = '~'
                       OR v_ops[cardinality(v_ops)] IN ('*', '/')
                       OR v_token IN ('+', '-')) LOOP
                v_saida := v_saida || v_ops[cardinality(v_ops)];
                v_stipos := v_stipos || 'o'::text;
                v_ops := v_ops[1 : cardinality(v_ops) - 1];
            END LOOP;
            v_ops := v_ops || v_token;
        ELSE -- ')'
            WHILE cardinality(v_ops) > 0 AND v_ops[cardinality(v_ops)] <> '(' LOOP
                v_saida := v_saida || v_ops[cardinality(v_ops)];
                v_stipos := v_stipos || 'o'::text;
                v_ops := v_ops[1 : cardinality(v_ops) - 1];
            END LOOP;
            IF cardinality(v_ops) = 0 THEN
                RAISE EXCEPTION '%parêntese ")" sem o "(" correspondente.', c_erro;
            END IF;
            v_ops := v_ops[1 : cardinality(v_ops) - 1];
        END IF;
    END LOOP;
    WHILE cardinality(v_ops) > 0 LOOP
        IF v_ops[cardinality(v_ops)] = '(' THEN
            RAISE EXCEPTION '%parêntese "(" sem o ")" correspondente.', c_erro;
        END IF;
        v_saida := v_saida || v_ops[cardinality(v_ops)];
        v_stipos := v_stipos || 'o'::text;
        v_ops := v_ops[1 : cardinality(v_ops) - 1];
    END LOOP;

    IF p_valores IS NULL THEN
        RETURN NULL;
    END IF;
    IF jsonb_typeof(p_valores) <> 'object' THEN
        RAISE EXCEPTION '%os valores das variáveis devem ser um objeto.', c_erro;
    END IF;

    -- Evaluation.
    FOR i IN 1 .. coalesce(array_length(v_saida, 1), 0) LOOP
        v_token := v_saida[i];
        IF v_stipos[i] = 'n' THEN
            v_pilha := v_pilha || v_token::numeric;
        ELSIF v_stipos[i] = 'v' THEN
            v_valor := p_valores -> v_token;
            IF v_valor IS NULL THEN
                v_valor := (SELECT e.value FROM jsonb_each(p_valores) e WHERE upper(e.key) = v_token LIMIT 1);
            END IF;
            IF v_valor IS NULL OR jsonb_typeof(v_valor) <> 'number' THEN
                RAISE EXCEPTION '%a variável "%" não tem valor numérico.', c_erro, v_token;
            END IF;
            v_pilha := v_pilha || (v_valor #>> '{}')::numeric;
        ELSIF v_token = '~' THEN
            v_pilha[cardinality(v_pilha)] := -v_pilha[cardinality(v_pilha)];
        ELSE
            v_b := v_pilha[cardinality(v_pilha)];
            v_a := v_pilha[cardinality(v_pilha) - 1];
            v_pilha := v_pilha[1 : cardinality(v_pilha) - 2];
            IF v_token = '/' AND v_b = 0 THEN
                RAISE EXCEPTION '%divisão por zero.', c_erro;
            END IF;
            v_pilha := v_pilha || CASE v_token WHEN '+' THEN v_a + v_b WHEN '-' THEN v_a - v_b
                                               WHEN '*' THEN v_a * v_b ELSE v_a / v_b END;
        END IF;
    END LOOP;
    RETURN v_pilha[1];
END
$$;

-- The calculation formulas registered per benefit and state. A formula is stored only when it can
-- be evaluated.
CREATE TABLE kavro_ven.formula_beneficio_fiscal (
    beneficio_fiscal varchar(10) NOT NULL,
    uf               varchar(2) NOT NULL,
    formula          varchar(2000) NOT NULL,
    CONSTRAINT formula_beneficio_fiscal_pk PRIMARY KEY (beneficio_fiscal, uf),
    CONSTRAINT formula_beneficio_fiscal_beneficio_fk FOREIGN KEY (beneficio_fiscal)
        REFERENCES kavro_ven.beneficio_fiscal
);

CREATE OR REPLACE FUNCTION kavro_ven.formula_beneficio_fiscal_valida() RETURNS trigger
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    PERFORM kavro_ven.pkg_grupo_icms_beneficiofiscal__avalia_formula(NEW.formula, NULL);
    RETURN NEW;
END
$$;
CREATE TRIGGER formula_beneficio_fiscal_valida
    BEFORE INSERT OR UPDATE OF formula ON kavro_ven.formula_beneficio_fiscal
    FOR EACH ROW EXECUTE FUNCTION kavro_ven.formula_beneficio_fiscal_valida();

-- The formula of a benefit in a state, as registered (Null when none is). p_valida 'S' also checks
-- that it can be evaluated, raising the evaluator's message when it cannot; 'N' gives it as it is.
CREATE OR REPLACE FUNCTION kavro_ven.pkg_grupo_icms_beneficiofiscal__formula_beneficio(
    p_beneficio varchar, p_uf varchar, p_valida varchar DEFAULT 'N')
RETURNS varchar
LANGUAGE plpgsql STABLE SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    v_formula varchar;
BEGIN
    SELECT btrim(f.formula) INTO v_formula FROM kavro_ven.formula_beneficio_fiscal f
     WHERE f.beneficio_fiscal = p_beneficio AND f.uf = upper(btrim(p_uf));
    IF v_formula IS NOT NULL AND upper(coalesce(p_valida, 'N')) = 'S' THEN
        PERFORM kavro_ven.pkg_grupo_icms_beneficiofiscal__avalia_formula(v_formula, NULL);
    END IF;
    RETURN v_formula;
END
$$;

-- The substitution fields of the EFD observation: a field written in the observation is replaced
-- by its value when the document is issued.
CREATE OR REPLACE FUNCTION kavro_ven.pkg_grupo_icms_beneficiofiscal__ppl_variaveis_dados_inf_efd()
RETURNS TABLE (campo varchar, significado varchar)
LANGUAGE sql IMMUTABLE SET search_path = pg_catalog, pg_temp AS $$
    SELECT c.campo::varchar, c.significado::varchar FROM (VALUES
        ('[DECRETO]', 'Decreto que concede o benefício'),
        ('[ALIQUOTA_CREDITO_PRESUMIDO]', 'Alíquota do crédito presumido'),
        ('[VALOR_CREDITO_PRESUMIDO]', 'Valor do crédito presumido'),
        ('[BASE_CALCULO]', 'Base de cálculo do ICMS'),
        ('[VALOR_ICMS]', 'Valor do ICMS'),
        ('[ALIQUOTA_RETENCAO]', 'Alíquota de retenção'),
        ('[VALOR_RETENCAO]', 'Valor da retenção'),
        ('[UF]', 'UF da empresa'),
        ('[NUMERO_NOTA]', 'Número da nota fiscal')
    ) AS c(campo, significado)
$$;
