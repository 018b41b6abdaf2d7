/* Elements (contractors, products, whatever element types the users define), their
   attribute values, attached files and pictures. A value sits in the column of its
   attribute's data type; formatted text keeps its plain text in VALUE_TEXT_500. */

create table ELEMENT (
  ID D_ID not null primary key,
  NAME D_NAME not null,
  ID_ELEMENT_TYPE D_ID not null references ELEMENT_TYPE (ID),
  IS_ACTIVE D_FLAG default 1 not null,
  IS_DELETED D_FLAG default 0 not null,
  CREATION_DATE D_TIMESTAMP default current_timestamp,
  ID_AUTHOR D_ID,
  EDIT_DATE D_TIMESTAMP,
  ID_EDITOR D_ID
);
create index IX_ELEMENT_TYPE on ELEMENT (ID_ELEMENT_TYPE);
create unique index UX_ELEMENT_NAME on ELEMENT
  computed by (case when IS_DELETED = 0 then ID_ELEMENT_TYPE || '/' || upper(NAME) end);

create table ELEM_ATTR_VALUE (
  ID D_ID not null primary key,
  ID_ELEMENT D_ID not null references ELEMENT (ID),
  ID_ATTRIBUTE_TYPE D_ID not null references ATTRIBUTE_TYPE (ID),
  VALUE_INTEGER integer,
  VALUE_FLOAT D_DOUBLE,
  VALUE_DATE D_DATE,
  VALUE_DATETIME D_TIMESTAMP,
  VALUE_TIME D_TIME,
  VALUE_ID_DICT_ITEM D_ID references DICTIONARY_ITEM (ID),
  VALUE_TEXT_100 D_TEXT100,
  VALUE_TEXT_500 D_TEXT500,
  VALUE_BOOLEAN D_FLAG,
  VALUE_ID_ELEMENT D_ID references ELEMENT (ID),
  VALUE_RTF D_MEMO,
  IS_DELETED D_FLAG default 0 not null,
  CREATION_DATE D_TIMESTAMP default current_timestamp,
  ID_AUTHOR D_ID,
  EDIT_DATE D_TIMESTAMP,
  ID_EDITOR D_ID
);
create index IX_ELEM_ATTR_VALUE_ELEM on ELEM_ATTR_VALUE (ID_ELEMENT);

create table ELEM_FILE (
  ID D_ID not null primary key,
  ID_ELEMENT D_ID not null references ELEMENT (ID),
  ID_ATTRIBUTE_TYPE D_ID not null references ATTRIBUTE_TYPE (ID),
  NAME D_NAME not null,
  DESCRIPTION D_TEXT500,
  FILE_SIZE integer,
  FILE_VALUE D_BLOB,
  IS_DELETED D_FLAG default 0 not null,
  CREATION_DATE D_TIMESTAMP default current_timestamp,
  ID_AUTHOR D_ID,
  EDIT_DATE D_TIMESTAMP,
  ID_EDITOR D_ID
);
create index IX_ELEM_FILE_ELEM on ELEM_FILE (ID_ELEMENT);

create table ELEM_PICTURE (
  ID D_ID not null primary key,
  ID_ELEMENT D_ID not null references ELEMENT (ID),
  ID_ATTRIBUTE_TYPE D_ID not null references ATTRIBUTE_TYPE (ID),
  NAME D_NAME not null,
  DESCRIPTION D_TEXT500,
  FILE_SIZE integer,
  FILE_MINI_SIZE integer,
  FILE_VALUE D_BLOB,
  FILE_MINI_VALUE D_BLOB,
  IS_DELETED D_FLAG default 0 not null,
  CREATION_DATE D_TIMESTAMP default current_timestamp,
  ID_AUTHOR D_ID,
  EDIT_DATE D_TIMESTAMP,
  ID_EDITOR D_ID
);
create index IX_ELEM_PICTURE_ELEM on ELEM_PICTURE (ID_ELEMENT);

create sequence GEN_ELEMENT;
alter sequence GEN_ELEMENT restart with 300;
create sequence GEN_ELEM_ATTR_VALUE;
alter sequence GEN_ELEM_ATTR_VALUE restart with 300;
create sequence GEN_ELEM_FILE;
alter sequence GEN_ELEM_FILE restart with 300;
create sequence GEN_ELEM_PICTURE;
alter sequence GEN_ELEM_PICTURE restart with 300;

set term ^ ;

/* Live rows that refer to an element: other elements' values (weighings add theirs
   later with "create or alter"). The element's own values, files and pictures never
   count: they follow it in the same save with their own delete marks. */
create procedure ELEMENT_IS_REFERENCED (ID D_ID)
returns (IS_REFERENCED D_FLAG)
as
begin
  IS_REFERENCED = 0;
  if (exists (select 1 from ELEM_ATTR_VALUE v join ELEMENT e on e.ID = v.ID_ELEMENT
              where v.VALUE_ID_ELEMENT = :ID and v.ID_ELEMENT <> :ID and v.IS_DELETED = 0
              and e.IS_DELETED = 0)) then
    IS_REFERENCED = 1;
end^

create or alter procedure ELEMENT_TYPE_IS_REFERENCED (ID D_ID)
returns (IS_REFERENCED D_FLAG)
as
begin
  IS_REFERENCED = 0;
  if (exists (select 1 from ATTRIBUTE_TYPE a where a.ID_DICT_DATA_TYPE = 21 and a.ID_KIND = :ID
              and a.IS_DELETED = 0)
      or exists (select 1 from ELEMENT e where e.ID_ELEMENT_TYPE = :ID and e.IS_DELETED = 0)) then
    IS_REFERENCED = 1;
end^

create or alter procedure ATTRIBUTE_TYPE_IS_REFERENCED (ID D_ID)
returns (IS_REFERENCED D_FLAG)
as
begin
  IS_REFERENCED = 0;
  if (exists (select 1 from ELEM_ATTR_TYPE p where p.ID_ATTRIBUTE_TYPE = :ID and p.IS_DELETED = 0)
      or exists (select 1 from ELEM_ATTR_VALUE v where v.ID_ATTRIBUTE_TYPE = :ID and v.IS_DELETED = 0)) then
    IS_REFERENCED = 1;
end^

/* One element (ID_ELEMENT above 0, active or not), or the live elements of a type
   (0: all types), only the active ones when ONLY_ACTIVE is set. CUSTOM_VALUE: the
   element's stored value of attribute type ID_ATTRIBUTE_TYPE as text, Null without. */
create procedure ELEMENT_SELECT_LIST (
  ID_ELEMENT D_ID, ID_ELEM_TYPE_IN D_ID, ONLY_ACTIVE D_FLAG, ID_ATTRIBUTE_TYPE D_ID)
returns (
  ID D_ID, NAME D_NAME, CREATION_DATE D_TIMESTAMP, ID_AUTHOR D_ID, EDIT_DATE D_TIMESTAMP,
  ID_EDITOR D_ID, ID_ELEMENT_TYPE D_ID, IS_ACTIVE D_FLAG, CUSTOM_VALUE D_TEXT500)
as
begin
  for select e.ID, e.NAME, e.CREATION_DATE, e.ID_AUTHOR, e.EDIT_DATE, e.ID_EDITOR, e.ID_ELEMENT_TYPE, e.IS_ACTIVE,
             (select first 1 coalesce(v.VALUE_TEXT_100, v.VALUE_TEXT_500, cast(v.VALUE_INTEGER as varchar(20)),
                                      cast(v.VALUE_FLOAT as varchar(30)))
              from ELEM_ATTR_VALUE v
              where v.ID_ELEMENT = e.ID and v.ID_ATTRIBUTE_TYPE = :ID_ATTRIBUTE_TYPE and v.IS_DELETED = 0)
      from ELEMENT e
      where e.IS_DELETED = 0
        and ((:ID_ELEMENT > 0 and e.ID = :ID_ELEMENT)
          or (coalesce(:ID_ELEMENT, 0) <= 0
              and (coalesce(:ID_ELEM_TYPE_IN, 0) = 0 or e.ID_ELEMENT_TYPE = :ID_ELEM_TYPE_IN)
              and (coalesce(:ONLY_ACTIVE, 0) = 0 or e.IS_ACTIVE = 1)))
      order by e.NAME, e.ID
      into :ID, :NAME, :CREATION_DATE, :ID_AUTHOR, :EDIT_DATE, :ID_EDITOR, :ID_ELEMENT_TYPE, :IS_ACTIVE,
           :CUSTOM_VALUE
  do suspend;
end^

/* One row per attribute placed on the element's type, in the type's order: the stored
   value, or ID 0 and Null values where none is stored yet (an attribute added to the
   type later). Files (20) and pictures (22) rows carry no value. */
create procedure ELEM_ATTR_VALUE_SELECT_FOR_ELEM (ID_ELEMENT D_ID)
returns (
  ID D_ID, NAME D_NAME, CREATION_DATE D_TIMESTAMP, ID_AUTHOR D_ID, EDIT_DATE D_TIMESTAMP, ID_EDITOR D_ID,
  ID_ELEMENT_TYPE D_ID, ID_ATTRIBUTE_TYPE D_ID, ID_DICT_DATA_TYPE D_ID, ID_KIND D_ID,
  value_integer integer, value_float D_DOUBLE, value_date D_DATE, value_datetime D_TIMESTAMP,
  value_time D_TIME, value_id_dict_item D_ID, value_text_100 D_TEXT100, value_text_500 D_TEXT500,
  value_boolean D_FLAG, value_id_element D_ID, value_rtf D_MEMO)
as
begin
  for select coalesce(v.ID, 0), a.NAME, v.CREATION_DATE, v.ID_AUTHOR, v.EDIT_DATE, v.ID_EDITOR,
             e.ID_ELEMENT_TYPE, a.ID, a.ID_DICT_DATA_TYPE, a.ID_KIND,
             v.VALUE_INTEGER, v.VALUE_FLOAT, v.VALUE_DATE, v.VALUE_DATETIME, v.VALUE_TIME, v.VALUE_ID_DICT_ITEM,
             v.VALUE_TEXT_100, v.VALUE_TEXT_500, v.VALUE_BOOLEAN, v.VALUE_ID_ELEMENT, v.VALUE_RTF
      from ELEMENT e
      join ELEM_ATTR_TYPE p on p.ID_ELEMENT_TYPE = e.ID_ELEMENT_TYPE and p.IS_DELETED = 0
      join ATTRIBUTE_TYPE a on a.ID = p.ID_ATTRIBUTE_TYPE and a.IS_DELETED = 0
      left join ELEM_ATTR_VALUE v on v.ID_ELEMENT = e.ID and v.ID_ATTRIBUTE_TYPE = a.ID and v.IS_DELETED = 0
      where e.ID = :ID_ELEMENT
      order by p.NUMBER_ON_LIST, p.ID
      into :ID, :NAME, :CREATION_DATE, :ID_AUTHOR, :EDIT_DATE, :ID_EDITOR,
           :ID_ELEMENT_TYPE, :ID_ATTRIBUTE_TYPE, :ID_DICT_DATA_TYPE, :ID_KIND,
           :value_integer, :value_float, :value_date, :value_datetime, :value_time, :value_id_dict_item,
           :value_text_100, :value_text_500, :value_boolean, :value_id_element, :value_rtf
  do suspend;
end^

/* The whole stored bytes of one file, or of one picture (not its thumbnail). */
create procedure ELEMENT_FILE_SELECT (ID_FILE D_ID, IS_PICTURE D_FLAG)
returns (NAME D_NAME, FILE_VALUE D_BLOB)
as
begin
  if (IS_PICTURE = 1) then
    for select NAME, FILE_VALUE from ELEM_PICTURE where ID = :ID_FILE and IS_DELETED = 0
        into :NAME, :FILE_VALUE
    do suspend;
  else
    for select NAME, FILE_VALUE from ELEM_FILE where ID = :ID_FILE and IS_DELETED = 0
        into :NAME, :FILE_VALUE
    do suspend;
end^

create procedure ELEM_FILES_SELECT_FOR_ELEM (ID_ELEMENT D_ID)
returns (
  ID D_ID, NAME D_NAME, CREATION_DATE D_TIMESTAMP, ID_AUTHOR D_ID, EDIT_DATE D_TIMESTAMP, ID_EDITOR D_ID,
  ID_ATTRIBUTE_TYPE D_ID, DESCRIPTION D_TEXT500, FILE_SIZE integer)
as
begin
  for select ID, NAME, CREATION_DATE, ID_AUTHOR, EDIT_DATE, ID_EDITOR, ID_ATTRIBUTE_TYPE, DESCRIPTION, FILE_SIZE
      from ELEM_FILE where ID_ELEMENT = :ID_ELEMENT and IS_DELETED = 0 order by ID
      into :ID, :NAME, :CREATION_DATE, :ID_AUTHOR, :EDIT_DATE, :ID_EDITOR, :ID_ATTRIBUTE_TYPE, :DESCRIPTION,
           :FILE_SIZE
  do suspend;
end^

create procedure ELEM_PICTURES_SELECT_FOR_ELEM (ID_ELEMENT D_ID)
returns (
  ID D_ID, NAME D_NAME, CREATION_DATE D_TIMESTAMP, ID_AUTHOR D_ID, EDIT_DATE D_TIMESTAMP, ID_EDITOR D_ID,
  ID_ATTRIBUTE_TYPE D_ID, DESCRIPTION D_TEXT500, FILE_SIZE integer, FILE_MINI_SIZE integer,
  FILE_MINI_VALUE D_BLOB)
as
begin
  for select ID, NAME, CREATION_DATE, ID_AUTHOR, EDIT_DATE, ID_EDITOR, ID_ATTRIBUTE_TYPE, DESCRIPTION, FILE_SIZE,
             FILE_MINI_SIZE, FILE_MINI_VALUE
      from ELEM_PICTURE where ID_ELEMENT = :ID_ELEMENT and IS_DELETED = 0 order by ID
      into :ID, :NAME, :CREATION_DATE, :ID_AUTHOR, :EDIT_DATE, :ID_EDITOR, :ID_ATTRIBUTE_TYPE, :DESCRIPTION,
           :FILE_SIZE, :FILE_MINI_SIZE, :FILE_MINI_VALUE
  do suspend;
end^

/* -1: another live element of the same type has that name. 4: deleted but referenced,
   deactivated instead. */
create procedure ELEMENT_INSERT_UPDATE (
  ID D_ID, NAME D_NAME, ID_ELEMENT_TYPE D_ID, IS_ACTIVE D_FLAG, IS_DELETED D_FLAG, ID_USER D_ID)
returns (STATUS D_STATUS, NEW_ID D_ID)
as
declare variable REFERENCED D_FLAG;
begin
  NEW_ID = ID;
  STATUS = 0;
  NAME = trim(NAME);
  if (ID = 0) then
  begin
    if (IS_DELETED = 1) then begin STATUS = 2; exit; end
    if (not exists (select 1 from ELEMENT_TYPE where ID = :ID_ELEMENT_TYPE and IS_DELETED = 0)) then exit;
    if (exists (select 1 from ELEMENT e where e.ID_ELEMENT_TYPE = :ID_ELEMENT_TYPE
                and upper(e.NAME) = upper(:NAME) and e.IS_DELETED = 0)) then
    begin
      STATUS = -1;
      exit;
    end
    NEW_ID = next value for GEN_ELEMENT;
    begin
      insert into ELEMENT (ID, NAME, ID_ELEMENT_TYPE, IS_ACTIVE, IS_DELETED, CREATION_DATE, ID_AUTHOR)
      values (:NEW_ID, :NAME, :ID_ELEMENT_TYPE, coalesce(:IS_ACTIVE, 1), 0, current_timestamp, :ID_USER);
      STATUS = 1;
      when gdscode no_dup, gdscode unique_key_violation do STATUS = -1;
    end
    exit;
  end
  if (not exists (select 1 from ELEMENT where ID = :ID and IS_DELETED = 0)) then
  begin
    if (IS_DELETED = 1) then STATUS = 2;
    exit;
  end
  if (IS_DELETED = 1) then
  begin
    execute procedure ELEMENT_IS_REFERENCED(:ID) returning_values :REFERENCED;
    if (REFERENCED = 1) then
    begin
      update ELEMENT set IS_ACTIVE = 0, EDIT_DATE = current_timestamp, ID_EDITOR = :ID_USER where ID = :ID;
      STATUS = 4;
      exit;
    end
    update ELEMENT set IS_DELETED = 1, EDIT_DATE = current_timestamp, ID_EDITOR = :ID_USER where ID = :ID;
    STATUS = 2;
    exit;
  end
  if (not exists (select 1 from ELEMENT_TYPE where ID = :ID_ELEMENT_TYPE and IS_DELETED = 0)) then exit;
  if (exists (select 1 from ELEMENT e where e.ID_ELEMENT_TYPE = :ID_ELEMENT_TYPE
              and upper(e.NAME) = upper(:NAME) and e.ID <> :ID and e.IS_DELETED = 0)) then
  begin
    STATUS = -1;
    exit;
  end
  update ELEMENT set NAME = :NAME, ID_ELEMENT_TYPE = :ID_ELEMENT_TYPE, IS_ACTIVE = coalesce(:IS_ACTIVE, 1),
    EDIT_DATE = current_timestamp, ID_EDITOR = :ID_USER
  where ID = :ID;
  STATUS = 2;
end^

/* One value of an element. -1: the attribute is not on the element's type. A second
   live value of the same attribute replaces the first instead of doubling it. */
create procedure ELEM_ATTR_VALUE_INSERT_UPDATE (
  ID D_ID, ID_ELEMENT D_ID, ID_ATTRIBUTE_TYPE D_ID, IS_DELETED D_FLAG, ID_USER D_ID,
  value_integer integer, value_float D_DOUBLE, value_date D_DATE, value_datetime D_TIMESTAMP,
  value_time D_TIME, value_id_dict_item D_ID, value_text_100 D_TEXT100, value_text_500 D_TEXT500,
  value_boolean D_FLAG, value_id_element D_ID, value_rtf D_MEMO)
returns (STATUS D_STATUS, NEW_ID D_ID)
as
begin
  NEW_ID = ID;
  STATUS = 0;
  if (value_id_dict_item <= 0) then value_id_dict_item = null;
  if (value_id_element <= 0) then value_id_element = null;
  if (IS_DELETED = 1) then
  begin
    if (ID > 0) then
      update ELEM_ATTR_VALUE set IS_DELETED = 1, EDIT_DATE = current_timestamp, ID_EDITOR = :ID_USER
      where ID = :ID and ID_ELEMENT = :ID_ELEMENT;
    STATUS = 2;
    exit;
  end
  if (not exists (select 1 from ELEMENT e
                  join ELEM_ATTR_TYPE p on p.ID_ELEMENT_TYPE = e.ID_ELEMENT_TYPE and p.IS_DELETED = 0
                  where e.ID = :ID_ELEMENT and p.ID_ATTRIBUTE_TYPE = :ID_ATTRIBUTE_TYPE)) then
  begin
    STATUS = -1;
    exit;
  end
  if (ID = 0) then
    select first 1 ID from ELEM_ATTR_VALUE
    where ID_ELEMENT = :ID_ELEMENT and ID_ATTRIBUTE_TYPE = :ID_ATTRIBUTE_TYPE and IS_DELETED = 0
    into :ID;
  if (ID = 0) then
  begin
    NEW_ID = next value for GEN_ELEM_ATTR_VALUE;
    insert into ELEM_ATTR_VALUE (ID, ID_ELEMENT, ID_ATTRIBUTE_TYPE, VALUE_INTEGER, VALUE_FLOAT, VALUE_DATE,
      VALUE_DATETIME, VALUE_TIME, VALUE_ID_DICT_ITEM, VALUE_TEXT_100, VALUE_TEXT_500, VALUE_BOOLEAN,
      VALUE_ID_ELEMENT, VALUE_RTF, IS_DELETED, CREATION_DATE, ID_AUTHOR)
    values (:NEW_ID, :ID_ELEMENT, :ID_ATTRIBUTE_TYPE, :value_integer, :value_float, :value_date,
      :value_datetime, :value_time, :value_id_dict_item, :value_text_100, :value_text_500, :value_boolean,
      :value_id_element, :value_rtf, 0, current_timestamp, :ID_USER);
    STATUS = 1;
    exit;
  end
  NEW_ID = ID;
  update ELEM_ATTR_VALUE set VALUE_INTEGER = :value_integer, VALUE_FLOAT = :value_float, VALUE_DATE = :value_date,
    VALUE_DATETIME = :value_datetime, VALUE_TIME = :value_time, VALUE_ID_DICT_ITEM = :value_id_dict_item,
    VALUE_TEXT_100 = :value_text_100, VALUE_TEXT_500 = :value_text_500, VALUE_BOOLEAN = :value_boolean,
    VALUE_ID_ELEMENT = :value_id_element, VALUE_RTF = :value_rtf, EDIT_DATE = current_timestamp,
    ID_EDITOR = :ID_USER
  where ID = :ID and ID_ELEMENT = :ID_ELEMENT;
  STATUS = 2;
end^

/* An attached file. FILE_VALUE Null keeps the stored bytes. -1: a new file without
   bytes, or an attribute type that is not a files attribute. */
create procedure ELEM_FILES_INSERT_UPDATE (
  ID D_ID, ID_ELEMENT D_ID, ID_ATTRIBUTE_TYPE D_ID, DESCRIPTION D_TEXT500, IS_DELETED D_FLAG, ID_USER D_ID,
  NAME D_NAME, FILE_SIZE integer, FILE_VALUE D_BLOB)
returns (STATUS D_STATUS, NEW_ID D_ID)
as
begin
  NEW_ID = ID;
  STATUS = 0;
  if (IS_DELETED = 1) then
  begin
    if (ID > 0) then
      update ELEM_FILE set IS_DELETED = 1, EDIT_DATE = current_timestamp, ID_EDITOR = :ID_USER
      where ID = :ID and ID_ELEMENT = :ID_ELEMENT;
    STATUS = 2;
    exit;
  end
  if (not exists (select 1 from ATTRIBUTE_TYPE where ID = :ID_ATTRIBUTE_TYPE and ID_DICT_DATA_TYPE = 20)) then
  begin
    STATUS = -1;
    exit;
  end
  if (ID = 0) then
  begin
    if (FILE_VALUE is null) then begin STATUS = -1; exit; end
    NEW_ID = next value for GEN_ELEM_FILE;
    insert into ELEM_FILE (ID, ID_ELEMENT, ID_ATTRIBUTE_TYPE, NAME, DESCRIPTION, FILE_SIZE, FILE_VALUE, IS_DELETED,
      CREATION_DATE, ID_AUTHOR)
    values (:NEW_ID, :ID_ELEMENT, :ID_ATTRIBUTE_TYPE, trim(:NAME), trim(:DESCRIPTION), :FILE_SIZE, :FILE_VALUE, 0,
      current_timestamp, :ID_USER);
    STATUS = 1;
    exit;
  end
  update ELEM_FILE set ID_ATTRIBUTE_TYPE = :ID_ATTRIBUTE_TYPE, NAME = trim(:NAME), DESCRIPTION = trim(:DESCRIPTION),
    FILE_SIZE = coalesce(:FILE_SIZE, FILE_SIZE), FILE_VALUE = coalesce(:FILE_VALUE, FILE_VALUE),
    EDIT_DATE = current_timestamp, ID_EDITOR = :ID_USER
  where ID = :ID and ID_ELEMENT = :ID_ELEMENT;
  STATUS = 2;
end^

/* An attached picture with its thumbnail; Null blobs keep the stored bytes. */
create procedure ELEMENT_PICTURE_INSERT_UPDATE (
  ID D_ID, ID_ELEMENT D_ID, ID_ATTRIBUTE_TYPE D_ID, DESCRIPTION D_TEXT500, IS_DELETED D_FLAG, ID_USER D_ID,
  NAME D_NAME, FILE_SIZE integer, FILE_MINI_SIZE integer, FILE_VALUE D_BLOB, FILE_MINI_VALUE D_BLOB)
returns (STATUS D_STATUS, NEW_ID D_ID)
as
begin
  NEW_ID = ID;
  STATUS = 0;
  if (IS_DELETED = 1) then
  begin
    if (ID > 0) then
      update ELEM_PICTURE set IS_DELETED = 1, EDIT_DATE = current_timestamp, ID_EDITOR = :ID_USER
      where ID = :ID and ID_ELEMENT = :ID_ELEMENT;
    STATUS = 2;
    exit;
  end
  if (not exists (select 1 from ATTRIBUTE_TYPE where ID = :ID_ATTRIBUTE_TYPE and ID_DICT_DATA_TYPE = 22)) then
  begin
    STATUS = -1;
    exit;
  end
  if (ID = 0) then
  begin
    if (FILE_VALUE is null) then begin STATUS = -1; exit; end
    NEW_ID = next value for GEN_ELEM_PICTURE;
    insert into ELEM_PICTURE (ID, ID_ELEMENT, ID_ATTRIBUTE_TYPE, NAME, DESCRIPTION, FILE_SIZE, FILE_MINI_SIZE,
      FILE_VALUE, FILE_MINI_VALUE, IS_DELETED, CREATION_DATE, ID_AUTHOR)
    values (:NEW_ID, :ID_ELEMENT, :ID_ATTRIBUTE_TYPE, trim(:NAME), trim(:DESCRIPTION), :FILE_SIZE, :FILE_MINI_SIZE,
      :FILE_VALUE, :FILE_MINI_VALUE, 0, current_timestamp, :ID_USER);
    STATUS = 1;
    exit;
  end
  update ELEM_PICTURE set ID_ATTRIBUTE_TYPE = :ID_ATTRIBUTE_TYPE, NAME = trim(:NAME),
    DESCRIPTION = trim(:DESCRIPTION), FILE_SIZE = coalesce(:FILE_SIZE, FILE_SIZE),
    FILE_MINI_SIZE = coalesce(:FILE_MINI_SIZE, FILE_MINI_SIZE), FILE_VALUE = coalesce(:FILE_VALUE, FILE_VALUE),
    FILE_MINI_VALUE = coalesce(:FILE_MINI_VALUE, FILE_MINI_VALUE), EDIT_DATE = current_timestamp,
    ID_EDITOR = :ID_USER
  where ID = :ID and ID_ELEMENT = :ID_ELEMENT;
  STATUS = 2;
end^

set term ; ^

commit;
