-- The exceptions to a fiscal classification's general taxation: IPI by CFOP, PIS/COFINS by CFOP for
-- legal entities and for final consumers and natural persons, PIS/COFINS per customer, and the
-- customers with IPI suspension. Every row belongs to one classification and goes with it.

CREATE SEQUENCE kavro_fis.sq_classificacao_fiscal_cfop;
CREATE TABLE kavro_fis.classificacao_fiscal_cfop (
    id_classificacao_fiscal_cfop integer NOT NULL DEFAULT nextval('kavro_fis.sq_classificacao_fiscal_cfop'),
    id_classificacao_fiscal      integer NOT NULL,
    codigo_natureza_operacao     numeric(6, 3) NOT NULL,
    tipo_tributacao_ipi          integer NOT NULL DEFAULT 2,
    aliquota_ipi                 numeric(7, 4) NOT NULL DEFAULT 0,
    observacao                   text,
    codigo_situacao_ipi          varchar(2),
    CONSTRAINT classificacao_fiscal_cfop_pk PRIMARY KEY (id_classificacao_fiscal_cfop),
    CONSTRAINT classificacao_fiscal_cfop_classificacao_fk FOREIGN KEY (id_classificacao_fiscal)
        REFERENCES kavro_fis.classificacao_fiscal ON DELETE CASCADE,
    CONSTRAINT classificacao_fiscal_cfop_natureza_fk FOREIGN KEY (codigo_natureza_operacao)
        REFERENCES kavro_mat.natureza_operacao,
    CONSTRAINT classificacao_fiscal_cfop_situacao_fk FOREIGN KEY (codigo_situacao_ipi)
        REFERENCES kavro_fis.situacao_tributaria_ipi,
    CONSTRAINT classificacao_fiscal_cfop_tipo_ck CHECK (tipo_tributacao_ipi IN (1, 2, 3)),
    -- an exempt or other taxation carries no rate
    CONSTRAINT classificacao_fiscal_cfop_aliquota_ck
        CHECK (aliquota_ipi >= 0 AND aliquota_ipi <= 100 AND (tipo_tributacao_ipi = 1 OR aliquota_ipi = 0)),
    CONSTRAINT classificacao_fiscal_cfop_uk UNIQUE (id_classificacao_fiscal, codigo_natureza_operacao)
);
ALTER SEQUENCE kavro_fis.sq_classificacao_fiscal_cfop
    OWNED BY kavro_fis.classificacao_fiscal_cfop.id_classificacao_fiscal_cfop;
CREATE INDEX classificacao_fiscal_cfop_natureza_ix ON kavro_fis.classificacao_fiscal_cfop (codigo_natureza_operacao);
CREATE INDEX classificacao_fiscal_cfop_situacao_ix ON kavro_fis.classificacao_fiscal_cfop (codigo_situacao_ipi);

CREATE SEQUENCE kavro_fis.sq_classificacao_fiscal_pc;
CREATE TABLE kavro_fis.classificacao_fiscal_pc (
    id_classificacao_pc            integer NOT NULL DEFAULT nextval('kavro_fis.sq_classificacao_fiscal_pc'),
    id_classificacao_fiscal        integer NOT NULL,
    codigo_natureza_operacao       numeric(6, 3) NOT NULL,
    codigo_situacao_pis_cofins     varchar(2),
    aliquota_pis                   numeric(7, 4) NOT NULL DEFAULT 0,
    aliquota_cofins                numeric(7, 4) NOT NULL DEFAULT 0,
    id_natureza_receita_pis_cofins integer,
    id_observacao_pis_cofins       integer,
    CONSTRAINT classificacao_fiscal_pc_pk PRIMARY KEY (id_classificacao_pc),
    CONSTRAINT classificacao_fiscal_pc_classificacao_fk FOREIGN KEY (id_classificacao_fiscal)
        REFERENCES kavro_fis.classificacao_fiscal ON DELETE CASCADE,
    CONSTRAINT classificacao_fiscal_pc_natureza_op_fk FOREIGN KEY (codigo_natureza_operacao)
        REFERENCES kavro_mat.natureza_operacao,
    CONSTRAINT classificacao_fiscal_pc_situacao_fk FOREIGN KEY (codigo_situacao_pis_cofins)
        REFERENCES kavro_fis.situacao_tributaria_pis_cofins,
    CONSTRAINT classificacao_fiscal_pc_natureza_fk FOREIGN KEY (id_natureza_receita_pis_cofins)
        REFERENCES kavro_fis.natureza_receita_pis_cofins,
    CONSTRAINT classificacao_fiscal_pc_observacao_fk FOREIGN KEY (id_observacao_pis_cofins)
        REFERENCES kavro_fis.observacao_pis_cofins,
    CONSTRAINT classificacao_fiscal_pc_aliquota_ck
        CHECK (aliquota_pis BETWEEN 0 AND 100 AND aliquota_cofins BETWEEN 0 AND 100),
    CONSTRAINT classificacao_fiscal_pc_uk UNIQUE (id_classificacao_fiscal, codigo_natureza_operacao)
);
ALTER SEQUENCE kavro_fis.sq_classificacao_fiscal_pc OWNED BY kavro_fis.classificacao_fiscal_pc.id_classificacao_pc;
CREATE INDEX classificacao_fiscal_pc_natureza_op_ix ON kavro_fis.classificacao_fiscal_pc (codigo_natureza_operacao);

CREATE SEQUENCE kavro_fis.sq_classificacao_fiscal_pc_fis;
CREATE TABLE kavro_fis.classificacao_fiscal_pc_fisica (
    id_classificacao_pc_fisica     integer NOT NULL DEFAULT nextval('kavro_fis.sq_classificacao_fiscal_pc_fis'),
    id_classificacao_fiscal        integer NOT NULL,
    codigo_natureza_operacao       numeric(6, 3) NOT NULL,
    codigo_situacao_pis_cofins     varchar(2),
    aliquota_pis                   numeric(7, 4) NOT NULL DEFAULT 0,
    aliquota_cofins                numeric(7, 4) NOT NULL DEFAULT 0,
    id_natureza_receita_pis_cofins integer,
    id_observacao_pis_cofins       integer,
    CONSTRAINT classificacao_fiscal_pc_fisica_pk PRIMARY KEY (id_classificacao_pc_fisica),
    CONSTRAINT classificacao_fiscal_pc_fisica_classificacao_fk FOREIGN KEY (id_classificacao_fiscal)
        REFERENCES kavro_fis.classificacao_fiscal ON DELETE CASCADE,
    CONSTRAINT classificacao_fiscal_pc_fisica_natureza_op_fk FOREIGN KEY (codigo_natureza_operacao)
        REFERENCES kavro_mat.natureza_operacao,
    CONSTRAINT classificacao_fiscal_pc_fisica_situacao_fk FOREIGN KEY (codigo_situacao_pis_cofins)
        REFERENCES kavro_fis.situacao_tributaria_pis_cofins,
    CONSTRAINT classificacao_fiscal_pc_fisica_natureza_fk FOREIGN KEY (id_natureza_receita_pis_cofins)
        REFERENCES kavro_fis.natureza_receita_pis_cofins,
    CONSTRAINT classificacao_fiscal_pc_fisica_observacao_fk FOREIGN KEY (id_observacao_pis_cofins)
        REFERENCES kavro_fis.observacao_pis_cofins,
    CONSTRAINT classificacao_fiscal_pc_fisica_aliquota_ck
        CHECK (aliquota_pis BETWEEN 0 AND 100 AND aliquota_cofins BETWEEN 0 AND 100),
    CONSTRAINT classificacao_fiscal_pc_fisica_uk UNIQUE (id_classificacao_fiscal, codigo_natureza_operacao)
);
ALTER SEQUENCE kavro_fis.sq_classificacao_fiscal_pc_fis
    OWNED BY kavro_fis.classificacao_fiscal_pc_fisica.id_classificacao_pc_fisica;
CREATE INDEX classificacao_fiscal_pc_fisica_natureza_op_ix
    ON kavro_fis.classificacao_fiscal_pc_fisica (codigo_natureza_operacao);

CREATE SEQUENCE kavro_fis.sq_cf_cliente;
CREATE TABLE kavro_fis.classificacao_fiscal_cliente (
    id_cf_cliente                  integer NOT NULL DEFAULT nextval('kavro_fis.sq_cf_cliente'),
    id_classificacao_fiscal        integer NOT NULL,
    codigo_cliente                 integer NOT NULL,
    codigo_situacao_pis_cofins     varchar(2) NOT NULL,
    aliquota_pis                   numeric(7, 4) NOT NULL DEFAULT 0,
    aliquota_cofins                numeric(7, 4) NOT NULL DEFAULT 0,
    id_natureza_receita_pis_cofins integer,
    id_observacao_pis_cofins       integer,
    CONSTRAINT classificacao_fiscal_cliente_pk PRIMARY KEY (id_cf_cliente),
    CONSTRAINT classificacao_fiscal_cliente_classificacao_fk FOREIGN KEY (id_classificacao_fiscal)
        REFERENCES kavro_fis.classificacao_fiscal ON DELETE CASCADE,
    CONSTRAINT classificacao_fiscal_cliente_cliente_fk FOREIGN KEY (codigo_cliente) REFERENCES kavro_fin.cliente,
    CONSTRAINT classificacao_fiscal_cliente_situacao_fk FOREIGN KEY (codigo_situacao_pis_cofins)
        REFERENCES kavro_fis.situacao_tributaria_pis_cofins,
    CONSTRAINT classificacao_fiscal_cliente_natureza_fk FOREIGN KEY (id_natureza_receita_pis_cofins)
        REFERENCES kavro_fis.natureza_receita_pis_cofins,
    CONSTRAINT classificacao_fiscal_cliente_observacao_fk FOREIGN KEY (id_observacao_pis_cofins)
        REFERENCES kavro_fis.observacao_pis_cofins,
    CONSTRAINT classificacao_fiscal_cliente_aliquota_ck
        CHECK (aliquota_pis BETWEEN 0 AND 100 AND aliquota_cofins BETWEEN 0 AND 100),
    CONSTRAINT classificacao_fiscal_cliente_uk UNIQUE (id_classificacao_fiscal, codigo_cliente)
);
ALTER SEQUENCE kavro_fis.sq_cf_cliente OWNED BY kavro_fis.classificacao_fiscal_cliente.id_cf_cliente;
CREATE INDEX classificacao_fiscal_cliente_cliente_ix ON kavro_fis.classificacao_fiscal_cliente (codigo_cliente);

-- Customers that buy the classification's goods with IPI suspended: only linked and unlinked.
CREATE SEQUENCE kavro_fis.sq_classificacao_fis_sem_ipi;
CREATE TABLE kavro_fis.classificacao_fis_sem_ipi (
    id_classificacao_fis_sem_ipi integer NOT NULL DEFAULT nextval('kavro_fis.sq_classificacao_fis_sem_ipi'),
    codigo_cliente               integer NOT NULL,
    id_classificacao_fiscal      integer NOT NULL,
    CONSTRAINT classificacao_fis_sem_ipi_pk PRIMARY KEY (id_classificacao_fis_sem_ipi),
    CONSTRAINT classificacao_fis_sem_ipi_classificacao_fk FOREIGN KEY (id_classificacao_fiscal)
        REFERENCES kavro_fis.classificacao_fiscal ON DELETE CASCADE,
    CONSTRAINT classificacao_fis_sem_ipi_cliente_fk FOREIGN KEY (codigo_cliente) REFERENCES kavro_fin.cliente,
    CONSTRAINT classificacao_fis_sem_ipi_uk UNIQUE (id_classificacao_fiscal, codigo_cliente)
);
ALTER SEQUENCE kavro_fis.sq_classificacao_fis_sem_ipi
    OWNED BY kavro_fis.classificacao_fis_sem_ipi.id_classificacao_fis_sem_ipi;
CREATE INDEX classificacao_fis_sem_ipi_cliente_ix ON kavro_fis.classificacao_fis_sem_ipi (codigo_cliente);

-- A poverty-fund row of a state that does not exist would be saved and never listed again.
ALTER TABLE kavro_fis.classificacao_fiscal_fcp
    ADD CONSTRAINT classificacao_fiscal_fcp_estado_fk FOREIGN KEY (uf) REFERENCES kavro_mat.estado NOT VALID;

-- Rates are percentages (rows stored before are left as they are).
ALTER TABLE kavro_fis.classificacao_fiscal
    ADD CONSTRAINT classificacao_fiscal_aliquotas_ck CHECK (
        aliquota_ipi BETWEEN 0 AND 100 AND aliquota_pis BETWEEN 0 AND 100 AND aliquota_cofins BETWEEN 0 AND 100
        AND aliquota_pis_fisica BETWEEN 0 AND 100 AND aliquota_cofins_fisica BETWEEN 0 AND 100) NOT VALID;

-- The list's quick search by the beginning of the NCM's digits.
CREATE INDEX classificacao_fiscal_ncm_digitos_ix
    ON kavro_fis.classificacao_fiscal (kavro.so_numero(codigo_ncm) text_pattern_ops, id_classificacao_fiscal);

INSERT INTO kavro.erro_restricao (nome_restricao, mensagem) VALUES
 ('classificacao_fiscal_cfop_uk', 'ATENÇÃO: CFOP já Cadastrado. Por favor Verifique'),
 ('classificacao_fiscal_pc_uk', 'ATENÇÃO: CFOP já Cadastrado. Por favor Verifique'),
 ('classificacao_fiscal_pc_fisica_uk', 'ATENÇÃO: CFOP já Cadastrado. Por favor Verifique'),
 ('classificacao_fiscal_cfop_natureza_fk', 'Natureza de Operação não encontrada !'),
 ('classificacao_fiscal_pc_natureza_op_fk', 'Natureza de Operação não encontrada !'),
 ('classificacao_fiscal_pc_fisica_natureza_op_fk', 'Natureza de Operação não encontrada !'),
 ('classificacao_fiscal_cfop_situacao_fk', 'Situação Tributária não cadastrada!'),
 ('classificacao_fiscal_pc_situacao_fk', 'Situação Tributária não cadastrada!'),
 ('classificacao_fiscal_pc_fisica_situacao_fk', 'Situação Tributária não cadastrada!'),
 ('classificacao_fiscal_cliente_situacao_fk', 'Situação Tributária não cadastrada!'),
 ('classificacao_fiscal_cliente_cliente_fk', 'ATENÇÃO: O cliente informado é inválido!'),
 ('classificacao_fis_sem_ipi_cliente_fk', 'ATENÇÃO: O cliente informado é inválido!'),
 ('classificacao_fiscal_cliente_uk',
  'ATENÇÃO: O Cliente informado já foi cadastrado! Selecione outro cliente ou altere o registro existente.'),
 ('classificacao_fis_sem_ipi_uk', 'Cliente já incluído com suspensão de IPI nesta classificação.'),
 ('classificacao_fiscal_fcp_estado_fk', 'UF não cadastrada!'),
 ('classificacao_fiscal_aliquotas_ck', 'Alíquota inválida: informe um percentual entre 0 e 100.'),
 ('classificacao_fiscal_cfop_aliquota_ck', 'Alíquota inválida: informe um percentual entre 0 e 100.'),
 ('classificacao_fiscal_pc_aliquota_ck', 'Alíquota inválida: informe um percentual entre 0 e 100.'),
 ('classificacao_fiscal_pc_fisica_aliquota_ck', 'Alíquota inválida: informe um percentual entre 0 e 100.'),
 ('classificacao_fiscal_cliente_aliquota_ck', 'Alíquota inválida: informe um percentual entre 0 e 100.'),
 ('classificacao_fiscal_fcp_uk', 'ATENÇÃO: A UF informada já foi cadastrada para esta Classificação Fiscal.')
ON CONFLICT (nome_restricao) DO NOTHING;
